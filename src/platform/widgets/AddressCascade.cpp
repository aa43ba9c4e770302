/*
 * Narrows a lower look-up's list as it drops down and restores it on closing, through two closures
 * that bind() hangs on each pair. The district look-up is the lower one of the first pair and the
 * upper one of the second.
 */
#include "platform/widgets/AddressCascade.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DBLookupCombo.h"

namespace AddressCascade
{

namespace
{

Query *listOf(const DBLookupCombo *lookup)
{
    const DataSource *source = lookup->listSource();
    return source ? source->dataSet() : nullptr;
}

// The list of `lower` keeps the rows under the key shown in `upper`.
void narrow(const DBLookupCombo *lower, const DBLookupCombo *upper)
{
    Query *list = listOf(lower);
    if (!list || upper->displayText().isEmpty())
        return; // nothing chosen above: the whole list
    list->setFilter(upper->keyField(), upper->keyValue().toString());
    list->setFiltered(true);
}

void widen(const DBLookupCombo *lookup)
{
    Query *list = listOf(lookup);
    if (!list)
        return;
    // Filtering goes off first, so the emptied condition is not in force while it is being set.
    list->setFiltered(false);
    list->setFilter(QString(), QVariant());
}

void follow(const DBLookupCombo *upper, DBLookupCombo *lower)
{
    lower->onPopup = [upper, lower] { narrow(lower, upper); };
    lower->onCloseUp = [lower] { widen(lower); };
}

} // namespace

void bind(const DBLookupCombo *province, DBLookupCombo *district, DBLookupCombo *tambon)
{
    follow(province, district);
    follow(district, tambon);
}

} // namespace AddressCascade
