#pragma once

// Debian's python3 as an independent reader and writer of the files the program exchanges
// (openpyxl for workbooks, the csv module). A test without the module it needs skips.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct PythonRun {
    bool ok = false;
    QByteArray output; // standard output
    QByteArray errors; // standard error, for a failure message
};

// Runs the script with the arguments, feeding input on standard input.
inline PythonRun runPython(const char *script, const QStringList &arguments = {},
                           const QByteArray &input = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    PythonRun run;
    if (!python.waitForStarted())
        return run;
    python.write(input);
    python.closeWriteChannel();
    python.waitForFinished(60000);
    run.output = python.readAllStandardOutput();
    run.errors = python.readAllStandardError();
    run.ok = python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    return run;
}

inline bool hasPythonModule(const QString &module)
{
    const QByteArray script = "import " + module.toUtf8();
    return runPython(script.constData()).ok;
}
