#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testkit {

// What a run of the real runner left: its exit status (-1 when it crashed or never started) and
// what it wrote. `Out` is QString for text or QByteArray for output compared byte for byte.
template <typename Out> struct SimRun {
    int status = -1;
    Out out;
    QString err;
};

// A run that draws (--plot, --image) gets, under AddressSanitizer, full stacks at each allocation,
// so that the leak suppression of Qt's offscreen platform finds the plugin's name on them (see
// sanitizers/lsan.supp), and no list of the suppressions used, which would add to the lines of
// standard error the tests check. Elsewhere the environment is the test's own.
bool drawsPicture(const QStringList& arguments);
QProcessEnvironment drawingEnvironment();

// Runs the runner at `program` with `arguments` and waits for it, in drawingEnvironment() when it
// draws. A relative path in `arguments` is taken from `folder` (empty: the test's own working folder).
SimRun<QByteArray> runSimBytes(
    const QString& program, const QStringList& arguments, const QString& folder = {});

// The same with standard output read as UTF-8 text.
SimRun<QString> runSimText(const QString& program, const QStringList& arguments, const QString& folder = {});

} // namespace testkit
