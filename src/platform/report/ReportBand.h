#pragma once

#include "platform/report/PreparedPage.h"
#include "platform/report/ReportItems.h"

#include <functional>
#include <memory>
#include <vector>

// A band of a report: its kind, its height in report units and its items,
// drawn in the order they were added. Its hook runs before each instance
// prints; it may change the items' texts and visibility, or clear
// `printBand` to skip this instance. A second hook sees each text an item
// printed, as laid out, so that a report can tell which texts were condensed
// or cut.
class ReportBand
{
  public:
    using BeforePrint = std::function<void(ReportBand &band, bool &printBand)>;
    using TextPrinted = std::function<void(const ReportItem &item, const TextPrimitive &text)>;

    ReportBand(BandKind kind, double height) : m_kind(kind), m_height(height) {}

    BandKind kind() const { return m_kind; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

    // Adds an item made from the arguments; the band owns it, and the
    // pointer stays valid as long as the band.
    template <typename Item, typename... Args> Item *add(Args &&...args)
    {
        auto item = std::make_unique<Item>(std::forward<Args>(args)...);
        Item *raw = item.get();
        m_items.push_back(std::move(item));
        return raw;
    }
    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }

    BeforePrint beforePrint;
    // Runs right after an item printed a text on an instance of the band.
    TextPrinted textPrinted;

    // Draws the visible items on a canvas.
    void draw(BandCanvas &canvas, const ReportContext &context) const;

  private:
    BandKind m_kind;
    double m_height;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};
