// Only the forms and the catalogues name the forms' widgets: every other source reaches a widget
// through inputs.h, readouts.h, panelwidgets.h or toolwidgets.h, so a form's object name is written
// in one place besides the form.
#include "inputs.h"
#include "toolwidgets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Object names that are also ordinary words of the code (a local `line`, QMainWindow's
// centralWidget()), so a match says nothing.
const QSet<QString> commonWords = {QStringLiteral("line"), QStringLiteral("label"), QStringLiteral("dial"),
    QStringLiteral("tab"), QStringLiteral("buttons"), QStringLiteral("centralWidget")};

// The object names of the widgets of every form in `folder`, without each form's own (its class).
QSet<QString> widgetNames(const QString& folder)
{
    QSet<QString> names;
    const QDir dir(folder);
    for (const QString& form : dir.entryList({QStringLiteral("*.ui")}, QDir::Files)) {
        QFile file(dir.filePath(form));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        QXmlStreamReader xml(&file);
        bool root = true;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("widget")) {
                if (!root)
                    names.insert(xml.attributes().value(QLatin1String("name")).toString());
                root = false;
            }
        if (xml.hasError())
            qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(xml.errorString()));
    }
    // A tool window's input widget is named as its input: the name users type, not a form's own.
    QSet<QString> inputNames;
    for (const Input& input : inputCatalogue())
        inputNames.insert(QLatin1String(input.name));
    return names - commonWords - inputNames;
}

} // namespace

class TestWidgetNames : public QObject {
    Q_OBJECT

private slots:
    void onlyTheFormsAndCataloguesNameWidgets()
    {
        const QDir source(QStringLiteral(VINTOREL_SOURCE_DIR));
        const QSet<QString> names = widgetNames(source.filePath(QStringLiteral("ui")))
            + widgetNames(source.filePath(QStringLiteral("app")));
        // The forms were read: the main form's and a tool window's.
        QVERIFY(names.contains(QLatin1String(findInput(QStringLiteral("payloadMass"))->widget)));
        QVERIFY(names.contains(QLatin1String(toolwidget::packMass)));

        // Where the names belong: the forms, the catalogues and the forms' own tests. A build folder
        // (it holds the generated ui_*.h) is not a source.
        const QSet<QString> owners = {source.filePath(QStringLiteral("ui")),
            source.filePath(QStringLiteral("control")), source.filePath(QStringLiteral("tests/ui"))};
        static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        QStringList found;
        QDirIterator files(source.path(),
            {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.inc"), QStringLiteral("*.py")},
            QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString folder = QFileInfo(path).path();
            bool skipped = false;
            for (QDir up(folder); !skipped && up.path().startsWith(source.path()) && up != source; up.cdUp())
                skipped = owners.contains(up.path()) || up.dirName().startsWith(QLatin1Char('.'))
                    || up.exists(QStringLiteral("CMakeCache.txt"));
            if (skipped)
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (int i = 0; i < lines.size(); ++i)
                for (auto it = word.globalMatch(lines[i]); it.hasNext();)
                    if (const QString w = it.next().captured(); names.contains(w))
                        found << QStringLiteral("%1:%2: %3")
                                     .arg(source.relativeFilePath(path))
                                     .arg(i + 1)
                                     .arg(w);
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestWidgetNames)
#include "test_widget_names.moc"
