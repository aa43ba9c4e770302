#include "core/webservices/ReplyBody.h"

#include <QList>
#include <QString>
#include <QXmlStreamReader>

namespace
{

const char PluginId[] = "vorn-reply-body";

// The plug-in's data: the body so far and the hooks it stands before.
struct Kept {
    std::string body;
    int (*chained)(soap *, const char *, size_t) = nullptr;
    int (*parseHeaders)(soap *) = nullptr;
};

Kept *keptOf(soap *context)
{
    return static_cast<Kept *>(soap_lookup_plugin(context, PluginId));
}

// gSOAP hands each block it receives here before it parses it: the first block with the HTTP
// headers, then what follows the headers once more, then the rest of the body block by block.
int keep(soap *context, const char *bytes, size_t length)
{
    Kept *kept = keptOf(context);
    kept->body.append(bytes, length);
    return kept->chained ? kept->chained(context, bytes, length) : SOAP_OK;
}

// Once the HTTP headers are read, what was kept is forgotten: the body follows.
int headersParsed(soap *context)
{
    Kept *kept = keptOf(context);
    const int result = kept->parseHeaders(context);
    kept->body.clear();
    return result;
}

void forget(soap *, soap_plugin *plugin)
{
    delete static_cast<Kept *>(plugin->data);
}

int create(soap *context, soap_plugin *plugin, void *)
{
    auto *kept = new Kept;
    kept->chained = context->fpreparerecv;
    kept->parseHeaders = context->fparse;
    context->fpreparerecv = keep;
    context->fparse = headersParsed;
    plugin->id = PluginId;
    plugin->data = kept;
    plugin->fcopy = nullptr;
    plugin->fdelete = forget;
    return SOAP_OK;
}

const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString InstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// An element of the body: its name, its own text, its xsi:type's namespace, its reference and id.
struct Element {
    QString ns;
    QString name;
    QString text;
    QString typeNs;
    QString href;
    QString id;
    int parent = -1;
};

// The namespace a prefix stands for at the reader's place.
QString namespaceOf(const QList<QXmlStreamNamespaceDeclarations> &scopes, const QString &prefix)
{
    for (auto scope = scopes.crbegin(); scope != scopes.crend(); ++scope)
        for (const QXmlStreamNamespaceDeclaration &declared : *scope)
            if (declared.prefix() == prefix)
                return declared.namespaceUri().toString();
    return {};
}

Element elementAt(const QXmlStreamReader &reader, const QList<QXmlStreamNamespaceDeclarations> &scopes,
                  int parent)
{
    Element element;
    element.ns = reader.namespaceUri().toString();
    element.name = reader.name().toString();
    element.parent = parent;
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (attribute.namespaceUri() == InstanceNs && attribute.name() == QLatin1String("type")) {
            const QString type = attribute.value().toString();
            const qsizetype colon = type.indexOf(QLatin1Char(':'));
            element.typeNs = namespaceOf(scopes, colon < 0 ? QString() : type.left(colon));
        } else if (attribute.namespaceUri().isEmpty() && attribute.name() == QLatin1String("href")) {
            element.href = attribute.value().toString();
        } else if (attribute.namespaceUri().isEmpty() && attribute.name() == QLatin1String("id")) {
            element.id = attribute.value().toString();
        }
    }
    return element;
}

// Every element of the document in document order; empty when it is no well-formed XML.
QList<Element> elementsOf(const std::string &body)
{
    QXmlStreamReader reader(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
    QList<Element> elements;
    QList<QXmlStreamNamespaceDeclarations> scopes;
    QList<int> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            scopes.append(reader.namespaceDeclarations());
            elements.append(elementAt(reader, scopes, open.isEmpty() ? -1 : open.last()));
            open.append(int(elements.size()) - 1);
            break;
        case QXmlStreamReader::EndElement:
            scopes.removeLast();
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty() && !reader.isWhitespace())
                elements[open.last()].text += reader.text();
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? QList<Element>() : elements;
}

// The first child of the element at parent (of the name, when one is given); -1 when none.
int childOf(const QList<Element> &elements, int parent, const QString &name = {})
{
    for (int i = parent + 1; i < elements.size(); ++i)
        if (elements[i].parent == parent && (name.isEmpty() || elements[i].name == name))
            return i;
    return -1;
}

// The element with the id a reference "#id" names; -1 when none.
int referredTo(const QList<Element> &elements, const QString &href)
{
    for (int i = 0; i < elements.size(); ++i)
        if (!elements[i].id.isEmpty() && QLatin1Char('#') + elements[i].id == href)
            return i;
    return -1;
}

bool isSimpleSchemaType(const QString &typeNs)
{
    return typeNs.startsWith(QLatin1String("http://www.w3.org/")) &&
           typeNs.endsWith(QLatin1String("/XMLSchema"));
}

} // namespace

namespace ReplyBody
{

void attach(soap *context)
{
    soap_register_plugin(context, create);
}

void clear(soap *context)
{
    if (Kept *kept = keptOf(context))
        kept->body.clear();
}

std::string of(soap *context)
{
    const Kept *kept = keptOf(context);
    return kept ? kept->body : std::string();
}

bool resultIsRecord(const std::string &body)
{
    const QList<Element> elements = elementsOf(body);
    int bodyElement = -1;
    for (int i = 0; i < elements.size() && bodyElement < 0; ++i)
        if (elements[i].ns == EnvelopeNs && elements[i].name == QLatin1String("Body"))
            bodyElement = i;
    const int response = bodyElement < 0 ? -1 : childOf(elements, bodyElement);
    if (response < 0)
        return true;
    int result = childOf(elements, response, QStringLiteral("return"));
    if (result < 0)
        result = childOf(elements, response);
    if (result >= 0 && !elements[result].href.isEmpty())
        result = referredTo(elements, elements[result].href);
    if (result < 0)
        return true;
    const Element &shown = elements[result];
    return shown.text.trimmed().isEmpty() && !isSimpleSchemaType(shown.typeNs);
}

} // namespace ReplyBody
