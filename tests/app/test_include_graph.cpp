// The windows' sources depend on each other one way only: a header and its source count as one
// unit, and no unit reaches itself again through the includes of its folder. A window that needs
// another's services takes an interface or a signal instead.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

using Graph = QMap<QString, QSet<QString>>;

// Each unit of `folder` (a file name without its extension) and the units of the same folder its
// files include by a quoted name.
Graph includeGraph(const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({"*.h", "*.cpp"}, QDir::Files);
    QSet<QString> units;
    for (const QString& f : files)
        units.insert(QFileInfo(f).completeBaseName());
    static const QRegularExpression include(
        QStringLiteral("^\\s*#\\s*include\\s+\"([^\"/]+)\\.h\""), QRegularExpression::MultilineOption);
    Graph graph;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString unit = QFileInfo(f).completeBaseName();
        graph[unit];
        auto it = include.globalMatch(QString::fromUtf8(file.readAll()));
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            if (target != unit && units.contains(target))
                graph[unit].insert(target);
        }
    }
    return graph;
}

// One circle of the graph as "A → B → A", or nothing.
QString circle(const Graph& graph)
{
    enum class Mark { New, Open, Done };
    QMap<QString, Mark> marks;
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& unit) -> QString {
        marks[unit] = Mark::Open;
        path << unit;
        for (const QString& next : graph.value(unit)) {
            if (marks.value(next) == Mark::Open)
                return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" → "));
            if (marks.value(next) == Mark::New) {
                const QString found = visit(next);
                if (!found.isEmpty())
                    return found;
            }
        }
        path.removeLast();
        marks[unit] = Mark::Done;
        return {};
    };
    for (auto it = graph.begin(); it != graph.end(); ++it)
        if (marks.value(it.key()) == Mark::New)
            if (const QString found = visit(it.key()); !found.isEmpty())
                return found;
    return {};
}

} // namespace

class TestIncludeGraph : public QObject {
    Q_OBJECT

private slots:
    void findsACircle_data();
    void findsACircle();
    void windowsHaveNoCircle();
};

void TestIncludeGraph::findsACircle_data()
{
    QTest::addColumn<Graph>("graph");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one way") << Graph {{"A", {"B"}}, {"B", {"C"}}, {"C", {}}} << QString();
    QTest::newRow("two units") << Graph {{"A", {"B"}}, {"B", {"A"}}} << "A → B → A";
    QTest::newRow("three units") << Graph {{"A", {"B"}}, {"B", {"C"}}, {"C", {"B"}}} << "B → C → B";
    QTest::newRow("a shared unit is no circle")
        << Graph {{"A", {"B", "C"}}, {"B", {"C"}}, {"C", {}}} << QString();
}

void TestIncludeGraph::findsACircle()
{
    QFETCH(Graph, graph);
    QFETCH(QString, expected);
    QCOMPARE(circle(graph), expected);
}

void TestIncludeGraph::windowsHaveNoCircle()
{
    const Graph graph = includeGraph(QStringLiteral(VINTOREL_APP_SOURCES));
    QVERIFY(graph.contains(QStringLiteral("MainWindow")));
    QVERIFY(graph.value(QStringLiteral("MainWindow")).contains(QStringLiteral("FileCommands")));
    QCOMPARE(circle(graph), QString());
}

QTEST_APPLESS_MAIN(TestIncludeGraph)
#include "test_include_graph.moc"
