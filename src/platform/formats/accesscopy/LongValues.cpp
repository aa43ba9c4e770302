#include "LongValues.h"

#include <cstring>

namespace
{

// The value's first 32 bits: the kind in the top bits, then the length.
constexpr std::uint32_t inlineKind = 0x80000000;
constexpr std::uint32_t singlePageKind = 0x40000000;
constexpr std::uint32_t lengthMask = 0x3fffffff;
// A value kept on a chain of pages has no kind bits; libmdb refuses any
// other bit in the top byte.
constexpr std::uint32_t chainKindMask = 0xff000000;
// Each piece of a chain starts with the link to the next one.
constexpr std::size_t linkBytes = 4;
const char longValueOwner[] = "LVAL";

struct Piece {
    unsigned char *data = nullptr;
    std::size_t length = 0;
};

// "หน้า N", for the messages.
std::string pageName(std::uint32_t page)
{
    return "หน้า " + std::to_string(page);
}

// The row a link names (page in the top 24 bits, row in the low 8), or
// what is wrong with the link. The piece stays valid until the next call.
std::string findPiece(MdbHandle *mdb, std::uint32_t link, const FileBounds &bounds, Piece &piece)
{
    const std::uint32_t page = link >> 8;
    const unsigned row = link & 0xff;
    if (page == 0 || page >= bounds.pages)
        return "ชี้ไปที่" + pageName(page) + " ซึ่งไม่มีในแฟ้ม";
    void *buffer = nullptr;
    int start = 0;
    std::size_t length = 0;
    if (mdb_find_pg_row(mdb, int(link), &buffer, &start, &length) != 0)
        return "อ่านแถวที่ " + std::to_string(row) + " ของ" + pageName(page) + " ไม่ได้";
    auto *bytes = static_cast<unsigned char *>(buffer);
    if (bytes[0] != MDB_PAGE_DATA || std::memcmp(bytes + 4, longValueOwner, 4) != 0)
        return pageName(page) + " ไม่ใช่หน้าเก็บข้อความยาวหรือรูป";
    if (row >= unsigned(mdb_get_int16(buffer, mdb->fmt->row_count_offset)))
        return pageName(page) + " ไม่มีแถวที่ " + std::to_string(row);
    piece.data = bytes + start;
    piece.length = length;
    return {};
}

// A value found longer or shorter than it says.
std::string lengthProblem(std::uint64_t found, std::uint64_t declared)
{
    return "ยาว " + std::to_string(found) + " ไบต์ แต่บันทึกไว้ว่ายาว " + std::to_string(declared) + " ไบต์";
}

// A value kept whole in one row of a long-value page.
std::string singlePageProblem(MdbHandle *mdb, std::uint32_t link, std::uint64_t declared,
                              const FileBounds &bounds)
{
    Piece piece;
    const std::string problem = findPiece(mdb, link, bounds, piece);
    if (!problem.empty() || piece.length == declared)
        return problem;
    return lengthProblem(piece.length, declared);
}

// A value kept on a chain of pieces, each starting with the link to the
// next. Every piece must carry at least one byte, so the walk ends once the
// pieces pass the declared length, which the file's size bounds: a chain
// that comes back on itself is found that way too.
std::string chainProblem(MdbHandle *mdb, std::uint32_t link, std::uint64_t declared, const FileBounds &bounds)
{
    if (link == 0)
        return "ไม่มีหน้าแรกของสาย";
    std::uint64_t total = 0;
    while (link != 0) {
        Piece piece;
        const std::string problem = findPiece(mdb, link, bounds, piece);
        if (!problem.empty())
            return problem;
        if (piece.length <= linkBytes)
            return "มีช่วงที่ว่างเปล่าในสายของหน้า";
        total += piece.length - linkBytes;
        if (total > declared)
            return "ยาวเกิน " + std::to_string(declared) + " ไบต์ที่บันทึกไว้ หรือสายของหน้าวนซ้ำ";
        link = std::uint32_t(mdb_get_int32(piece.data, 0));
    }
    return total == declared ? std::string() : lengthProblem(total, declared);
}

} // namespace

std::string longValueProblem(MdbHandle *mdb, const MdbField &field, const FileBounds &bounds)
{
    if (field.is_null || field.siz < MDB_MEMO_OVERHEAD)
        return {};
    const auto head = std::uint32_t(mdb_get_int32(mdb->pg_buf, field.start));
    const std::uint64_t declared = head & lengthMask;
    if (declared > bounds.size)
        return "บันทึกไว้ว่ายาว " + std::to_string(declared) + " ไบต์ เกินขนาดของแฟ้ม";
    if (head & inlineKind) {
        const std::uint64_t stored = std::uint64_t(field.siz) - MDB_MEMO_OVERHEAD;
        return stored == declared ? std::string() : lengthProblem(stored, declared);
    }
    const auto link = std::uint32_t(mdb_get_int32(mdb->pg_buf, field.start + 4));
    if (head & singlePageKind)
        return singlePageProblem(mdb, link, declared, bounds);
    if (head & chainKindMask)
        return "เป็นชนิดที่ไม่รู้จัก";
    return chainProblem(mdb, link, declared, bounds);
}
