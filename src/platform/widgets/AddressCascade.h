#pragma once

class DBLookupCombo;

// The province, district and tambon look-ups of one address. While the
// district look-up is dropped down it offers only the districts of the
// province chosen above it, and the tambon look-up only the tambons of the
// chosen district; when it closes its list is whole again, so that every
// look-up on the list finds the name of its key. With nothing shown above
// (no key, or a key the list above does not hold) the whole list is offered.
// Choosing a province or a district leaves the look-ups below it as they are.
//
// A lower list is filtered on the column named like the key field of the
// look-up above it: a district list needs the province's key column, a tambon
// list the district's. A screen with several addresses binds each one; their
// look-ups may share the same lists.
namespace AddressCascade
{

// Sets the onPopup and onCloseUp of the district and tambon look-ups (what
// they held before is replaced). The look-ups need their list sources and key
// fields; the province look-up is only read.
void bind(const DBLookupCombo *province, DBLookupCombo *district, DBLookupCombo *tambon);

} // namespace AddressCascade
