#pragma once

#include "VornSoapH.h"

#include <string>

// The body of the replies a SOAP context receives, kept as it came, and what the result of a reply
// holds. gSOAP reads a text where a record belongs (a "return" of "00") as an empty record, which
// would pass for an unknown person; the body tells the two apart.
namespace ReplyBody
{

// Keeps the body of every reply the context receives from now on (a gSOAP plug-in of the context).
void attach(soap *context);
// Forgets what was kept; each call does so before it sends its request.
void clear(soap *context);
// The body of the last reply (empty for a context without attach).
std::string of(soap *context);

// Whether the result of the reply (the "return" element of its response, or the element it refers
// to) holds a record or an array of records: elements only, neither a text such as "00" nor a value
// typed as a simple XML Schema type. A body that cannot be read says nothing against it.
bool resultIsRecord(const std::string &body);

} // namespace ReplyBody
