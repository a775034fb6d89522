#include "Construct3D.h"
#include "MainWindow.h"
#include "Simulation.h"
#include "named_widgets.h"
#include "steps.h"
#include "view_picture.h"

#include <QAction>
#include <QCheckBox>
#include <QOpenGLContext>
#include <QtTest>

#include <cmath>

// "Показать аппарат" (F) and "Показать привязь" (T) through the real window and its drawn picture
// (Xvfb with a software renderer): what was out of the picture is in it afterwards, at the pixels
// where the camera puts it. Without a GL context the test skips on a desk but fails under CI.
namespace {

using testkit::anyNear;
using testkit::inputWidget;
using testkit::panelWidget;
using testkit::project;

// Body, arms and blades: light greys, which neither sky, ground, mast nor cable show.
bool craftPixel(QRgb p)
{
    return std::abs(qRed(p) - qGreen(p)) <= 1 && std::abs(qGreen(p) - qBlue(p)) <= 1 && qRed(p) >= 150;
}

bool mastPixel(QRgb p)
{
    return std::abs(qRed(p) - 131) <= 1 && std::abs(qGreen(p) - 131) <= 1 && std::abs(qBlue(p) - 131) <= 1;
}

template <class Test> int count(const QImage& image, Test test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixel(x, y));
    return n;
}

} // namespace

class TestCameraPoses : public QObject {
    Q_OBJECT

    MainWindow* w = nullptr;
    Construct3D* view = nullptr;

    QImage frame(const char* name) { return testkit::grabFrame(*view, name); }

    bool inPicture(QPoint p, QSize size) const { return QRect(QPoint(2, 2), size - QSize(4, 4)).contains(p); }

private slots:
    void init()
    {
        w = new MainWindow;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        view = panelWidget<Construct3D>(*w, panelwidget::view);
        if (!view->isValid() || !view->context() || !view->context()->isValid()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("no OpenGL context");
            QSKIP("no OpenGL context");
        }
    }
    void cleanup()
    {
        delete w;
        w = nullptr;
    }

    // The craft 36 m away, out of the start view: F puts it in the middle of the picture, large.
    void showCraftFramesTheCraft()
    {
        w->simulation().record().withState(
            [](SimState& s) { s.positionX = 30, s.positionY = -20, s.positionZ = 8; });
        const QImage before = frame("pose_before_craft");
        const SimState s0 = w->simulation().record().snapshot();
        QVERIFY(!inPicture(project(s0, before.size(), 30, -20, 8), before.size()));

        w->showCraftAction()->trigger();
        const QImage image = frame("pose_craft");
        const SimState s = w->simulation().record().snapshot();
        const QPoint centre = project(s, image.size(), s.positionX, s.positionY, s.positionZ);
        QVERIFY2((centre - QPoint(image.width() / 2, image.height() / 2)).manhattanLength() <= 4,
            qPrintable(QStringLiteral("%1, %2").arg(centre.x()).arg(centre.y())));
        QVERIFY(anyNear(image, centre, 3, craftPixel));
        // Large: the four motors inside the picture, the wider pair a third of its width apart.
        double widest = 0;
        for (const int axis : {0, 1}) {
            QPoint ends[2];
            for (const int side : {0, 1}) {
                const double k = (side ? 1 : -1) * s.armRadius;
                ends[side] = project(s, image.size(), s.positionX + k * s.attitude[axis],
                    s.positionY + k * s.attitude[3 + axis], s.positionZ + k * s.attitude[6 + axis]);
                QVERIFY(inPicture(ends[side], image.size()));
            }
            widest = std::max(widest, std::hypot(ends[1].x() - ends[0].x(), ends[1].y() - ends[0].y()));
        }
        QVERIFY2(widest > image.width() / 3.0, qPrintable(QString::number(widest)));
        QCOMPARE(count(before, craftPixel), 0);
    }

    // The craft at the end of a 40 m cable: T shows the mast from foot to top and the craft.
    void showTetherFramesMastAndCraft()
    {
        inputWidget<QCheckBox>(*w, "cableConnected")->click(); // "Подключить кабель"
        w->simulation().record().withState([](SimState& s) {
            s.positionX = 40, s.positionY = 10, s.positionZ = 12;
            tick(s); // the cable's shape for the drawing
        });
        const QImage before = frame("pose_before_tether");
        const SimState s0 = w->simulation().record().snapshot();
        QVERIFY(s0.cableConnected);
        QVERIFY(
            !inPicture(project(s0, before.size(), s0.mastBaseX, s0.mastBaseY, s0.mastHeight), before.size()));

        w->showTetherAction()->trigger();
        const QImage image = frame("pose_tether");
        const SimState s = w->simulation().record().snapshot();
        const QPoint foot = project(s, image.size(), s.mastBaseX, s.mastBaseY, 0);
        const QPoint top = project(s, image.size(), s.mastBaseX, s.mastBaseY, s.mastHeight);
        const QPoint craft = project(s, image.size(), s.positionX, s.positionY, s.positionZ);
        for (const QPoint& p : {foot, top, craft})
            QVERIFY2(inPicture(p, image.size()), qPrintable(QStringLiteral("%1, %2").arg(p.x()).arg(p.y())));
        // Seen across the mast-to-craft line: the two are well apart in the picture.
        QVERIFY(std::abs(craft.x() - foot.x()) > image.width() / 3);
        QVERIFY(anyNear(image, (foot + top) / 2, 3, mastPixel));
        QVERIFY(anyNear(image, craft, 3, craftPixel));
    }
};

QTEST_MAIN(TestCameraPoses)
#include "test_camera_poses.moc"
