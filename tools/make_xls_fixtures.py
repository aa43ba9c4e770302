#!/usr/bin/python3
"""Writes the Excel 97-2003 workbooks the tests read, with python3-xlwt (and gnumeric's
ssconvert for the one with formulas, since xlwt stores no computed values).

    make_xls_fixtures.py OUTDIR NAME...

NAME is one of the workbooks below; each is written as OUTDIR/NAME.xls. The tests run this at
test time into a temporary folder: the workbooks are not kept in the repository.
"""
import datetime
import os
import subprocess
import sys
import tempfile

import xlwt


def cell_kinds(path):
    """Every kind of cell in the first sheet; a second sheet that must not be read."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("นักเรียน")
    date = xlwt.easyxf(num_format_str="D/M/YYYY")
    date_time = xlwt.easyxf(num_format_str="D/M/YYYY h:mm:ss")
    thai_date = xlwt.easyxf(num_format_str='[$-1070000]d/mm/yyyy;@')
    for column, title in enumerate(["รหัส", "ชื่อ", "เลขประชาชน", "วันเกิด", "เวลา", "จริง", "เท็จ",
                                    "ผลรวม", "เกรด", "เต็ม", "ติดลบ", "โทรศัพท์", "เล็ก", "วันไทย"]):
        sheet.write(0, column, title)
    sheet.write(1, 0, 12345)
    sheet.write(1, 1, "เด็กหญิงกิ่งแก้ว ศรีสุวรรณ์")
    sheet.write(1, 2, 1103700012345)
    sheet.write(1, 3, datetime.date(2009, 3, 5), date)
    sheet.write(1, 4, datetime.datetime(2009, 12, 31, 23, 59, 58), date_time)
    sheet.write(1, 5, True)
    sheet.write(1, 6, False)
    sheet.write(1, 7, 0.1 + 0.2)
    sheet.write(1, 8, 2.6749999999999998)
    sheet.write(1, 9, 4.0)
    sheet.write(1, 10, -12.5)
    sheet.write(1, 11, "0812345678")
    sheet.write(1, 12, 1.25e-7)
    sheet.write(1, 13, datetime.date(2024, 2, 29), thai_date)
    # Row 2 is left empty; row 3 has a cell far to the right, in column BA.
    sheet.write(3, 0, "00042")
    sheet.write(3, 52, "คอลัมน์ BA")
    other = book.add_sheet("แผ่นอื่น")
    for row in range(100):
        other.write(row, 0, "ไม่ต้องอ่าน")
    book.save(path)


def dates_1904(path):
    """Dates counted from 1904, as Excel for the Macintosh kept them."""
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = True
    sheet = book.add_sheet("วันที่")
    sheet.write(0, 0, datetime.date(2009, 3, 5), xlwt.easyxf(num_format_str="D/M/YYYY"))
    book.save(path)


def shared_strings(path):
    """Thousands of different Thai texts: the shared-string table goes on in many CONTINUE
    records, with texts split across them."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("ข้อความ")
    for row in range(3000):
        sheet.write(row, 0, "นักเรียนลำดับที่ %d ชื่อสมศักดิ์ ใจดี" % row)
        sheet.write(row, 1, "x" * (row % 37))
    book.save(path)


def full_sheet(path):
    """A title row and 65,535 rows of a citizen id and four scores: the most a sheet holds."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("ผล B-NET")
    for column, title in enumerate(["เลขประชาชน", "ภาษาบาลี", "พุทธประวัติ", "ธรรม", "วินัย"]):
        sheet.write(0, column, title)
    for row in range(1, 65536):
        sheet.write(row, 0, 1100000000000 + row)
        for column in range(1, 5):
            sheet.write(row, column, (row * column) % 1000 / 8)
    book.save(path)


def last_cell(path):
    """One text in the last row and column a sheet has."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("มุม")
    sheet.write(65535, 255, "มุมสุดท้าย")
    book.save(path)


def formulas(path):
    """A number formula and a text formula with their computed values, as gnumeric writes
    them."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.xls")
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("สูตร")
        sheet.write(0, 0, "ค่า")
        sheet.write(0, 1, "สูตร")
        sheet.write(1, 0, 21)
        sheet.write(1, 1, xlwt.Formula("A2*2+0.1"))
        sheet.write(2, 0, "สม")
        sheet.write(2, 1, xlwt.Formula('A3&"ชาย"'))
        sheet.write(3, 1, xlwt.Formula("1=1"))
        book.save(source)
        subprocess.run(["ssconvert", "--recalc", source, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


DATE = xlwt.easyxf(num_format_str="D/M/YYYY")
DATE_TIME = xlwt.easyxf(num_format_str="D/M/YYYY h:mm:ss")


def import_sheet(name, columns):
    """A workbook whose first sheet has titles of its own (the import takes cells by position)."""
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(name)
    for column in range(columns):
        sheet.write(0, column, "คอลัมน์ %d" % column)
    return book, sheet


def write_rows(sheet, rows):
    """Writes {row: {column: value}}."""
    for row, cells in rows.items():
        for column, value in cells.items():
            sheet.write(row, column, value)


def import_students(path):
    """A student workbook as schools type it: codes and citizen ids as numbers, date and
    date-time cells, a Buddhist date as text, an empty row, titles of its own (cells are taken by
    position), and a second sheet that must not be read."""
    book, sheet = import_sheet("นักเรียน", 53)
    first = {0: 10001, 1: "ด.ช.", 2: "สมชาย", 3: "ใจดี", 4: 1103702345678, 5: "ช", 8: "พุทธ",
             12: "99/1", 18: "สมุทรปราการ", 28: "0812345678", 32: "โรงเรียนวัดเดิม", 35: 3.5,
             36: "ม.4/1", 37: 2, 41: 3103702345678}
    for column, value in first.items():
        sheet.write(1, column, value)
    sheet.write(1, 9, datetime.date(2007, 12, 5), DATE)
    sheet.write(1, 31, datetime.datetime(2023, 5, 16, 8, 30, 0), DATE_TIME)
    third = {0: "10002", 2: "สมหญิง", 3: "ใจงาม", 4: "1-1037-02345-67-9", 5: "หญิง",
             9: "5/12/2550", 36: "ป.2"}
    for column, value in third.items():
        sheet.write(3, column, value)
    other = book.add_sheet("อื่น")
    other.write(0, 0, "รหัส")
    other.write(1, 0, 99999)
    book.save(path)


def import_formulas(path):
    """A student workbook whose code is a number formula and whose first name is a text
    formula, with their values computed by gnumeric."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "source.xls")
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("นักเรียน")
        sheet.write(0, 0, "รหัส")
        sheet.write(0, 2, "ชื่อ")
        sheet.write(1, 0, xlwt.Formula("20000+3"))
        sheet.write(1, 2, xlwt.Formula('"สม"&"ศรี"'))
        book.save(source)
        subprocess.run(["ssconvert", "--recalc", source, path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def second_sheet(book):
    """A sheet after the first, holding rows the import must not read."""
    other = book.add_sheet("อื่น")
    other.write(0, 0, "ไม่ต้องอ่าน")
    for column in range(14):
        other.write(1, column, 99999)
    other.write(2, 0, 1999999999999)


def import_teachers(path):
    """A teacher workbook: codes and citizen ids as numbers, a date cell and a date-time cell, an
    empty row, and a second sheet."""
    book, sheet = import_sheet("อาจารย์", 31)
    write_rows(sheet, {1: {0: 501, 1: "นาย", 2: "สมศักดิ์", 3: "รักสอน", 4: 3100500123456, 5: "ชาย",
                           12: "12/3", 18: "สมุทรปราการ", 28: "021234567"},
                       3: {0: "502", 1: "นาง", 2: "สมศรี", 3: "ใจดี", 4: 3100500123457, 5: "หญิง",
                           12: "7"}})
    sheet.write(1, 9, datetime.date(1980, 1, 2), DATE)
    sheet.write(3, 9, datetime.datetime(1985, 6, 30, 14, 15, 0), DATE_TIME)
    second_sheet(book)
    book.save(path)

def import_transcripts(path):
    """A transcript workbook: years, credits, hours, codes and grades as numbers, an empty row,
    and a second sheet."""
    book, sheet = import_sheet("ผลการเรียน", 14)
    rows = {1: [2567, "ภาคเรียนที่ 1", "ท31101", "ภาษาไทย 1", 1.5, "พื้นฐาน", "ภาษาไทย",
                "ไม่มีกลุ่มย่อย", 60, 3, 10001, 4.0],
            3: [2567, "ภาคเรียนที่ 2", "ค31102", "คณิตศาสตร์ 2", 1.0, "พื้นฐาน", "คณิตศาสตร์",
                "ไม่มีกลุ่มย่อย", 40, 2, "10001", 2.5]}
    write_rows(sheet, {row: dict(enumerate(values)) for row, values in rows.items()})
    second_sheet(book)
    book.save(path)

def national_test(path, title, first, third):
    """A national-test workbook: rows 1 and 3 as given, row 2 empty, and a second sheet."""
    book, sheet = import_sheet(title, len(first))
    write_rows(sheet, {1: dict(enumerate(first)), 3: dict(enumerate(third))})
    second_sheet(book)
    book.save(path)

def import_onet(path):
    """O-NET scores: citizen ids and scores as numbers, a Thai word where a score is missing."""
    national_test(path, "ผล O-NET", [1103702345678, 45.125, 2.6749999999999998, 60, "ขาดสอบ"],
                  [1103702345679, 50])


def import_bnet(path):
    """B-NET scores: citizen ids and scores as numbers."""
    national_test(path, "ผล B-NET", [1103702345678, 40, 35.5, 2.6749999999999998, 20],
                  [1103702345679, 10])

def import_students_faults(path):
    """A student workbook with the faults schools make: a date that does not exist, a province
    spelt wrong, a village number in words, a first name too long for its column (of a student
    already stored, whose phone and father's name follow on the row), a row without a code, a
    two-digit Buddhist year, and an empty row."""
    book, sheet = import_sheet("นักเรียน", 53)
    write_rows(sheet, {
        1: {0: 10061, 2: "สมชาย", 3: "ใจดี", 4: 1103702345678, 9: "31/2/2552", 12: "9", 13: "หมู่สาม",
            18: "เชียงใหม", 28: "0812345678", 36: "ม.4/1", 37: 2, 39: "สมพ่อ"},
        2: {0: 10062, 2: "ก" * 31, 3: "ยาวเกิน", 28: "0899999999", 36: "ม.4/1", 39: "พ่อใหม่"},
        3: {2: "ไม่มีรหัส", 3: "ในแถว", 28: "0800000000"},
        4: {0: 10064, 2: "สมศรี", 9: "05/01/51", 13: 3, 36: "ป.2", 39: "พ่อสมศรี"},
    })
    book.save(path)


def import_transcripts_faults(path):
    """A transcript workbook whose grades are letters and whose credits and hours are words."""
    book, sheet = import_sheet("ผลการเรียน", 14)
    write_rows(sheet, {1: dict(enumerate([2567, "ภาคเรียนที่ 1", "ท31101", "ภาษาไทย 1", "หนึ่ง", "พื้นฐาน",
                                          "ภาษาไทย", "", "สี่สิบ", 2, 10001, "A", "B"])),
                       2: dict(enumerate([2567, "ภาคเรียนที่ 1", "ค31101", "คณิตศาสตร์ 1", 1.5, "พื้นฐาน",
                                          "คณิตศาสตร์", "", "", 3, 10001, 3]))})
    book.save(path)


FIXTURES = {
    "import_students_faults": import_students_faults,
    "import_transcripts_faults": import_transcripts_faults,
    "import_students": import_students,
    "import_formulas": import_formulas,
    "import_teachers": import_teachers,
    "import_transcripts": import_transcripts,
    "import_onet": import_onet,
    "import_bnet": import_bnet,
    "cell_kinds": cell_kinds,
    "dates_1904": dates_1904,
    "shared_strings": shared_strings,
    "full_sheet": full_sheet,
    "last_cell": last_cell,
    "formulas": formulas,
}


def main():
    if len(sys.argv) < 3 or any(name not in FIXTURES for name in sys.argv[2:]):
        sys.exit("usage: make_xls_fixtures.py OUTDIR NAME...  (NAME: %s)" % ", ".join(FIXTURES))
    for name in sys.argv[2:]:
        FIXTURES[name](os.path.join(sys.argv[1], name + ".xls"))


if __name__ == "__main__":
    main()
