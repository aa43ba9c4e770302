/*
 * Swaps or adds the extension on the file name alone, so a dot in a directory stays: "a.b/list"
 * becomes "a.b/list.xls".
 */
#include "analysis/ExportFileName.h"

#include <QFileInfo>

QString WithExtension(const QString &path, const QString &extension)
{
    const QString name = QFileInfo(path).fileName();
    // A dot in first place does not count as the start of an extension: ".list" becomes
    // ".list.xls".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    return path.left(path.size() - name.size()) + base + QLatin1Char('.') + extension;
}
