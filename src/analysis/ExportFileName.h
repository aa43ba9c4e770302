#pragma once

#include <QString>

// The path with its file name's extension (the text after its last dot) replaced: an export
// writes the format it was asked for whatever name was typed ("list.txt" becomes "list.xls").
QString WithExtension(const QString &path, const QString &extension);
