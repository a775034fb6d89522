#include "Construct3D.h"
#include "GlSink.h"
#include "Scene.h"
#include "steps.h"
#include "view_picture.h"

#include <QtTest>

#include <GL/gl.h>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <cmath>
#include <memory>

// The drawn picture under a real GL context (Xvfb with a software renderer):
// sky, ground, craft, mast and cable where the camera puts them. Without a
// context the test skips on a desk but fails under CI.
namespace {

using testkit::anyNear;

constexpr int viewWidth = 640, viewHeight = 480;

QPoint project(const SimState& s, double x, double y, double z)
{
    return testkit::project(s, QSize(viewWidth, viewHeight), x, y, z);
}

bool matches(QRgb pixel, int r, int g, int b)
{
    return std::abs(qRed(pixel) - r) <= 1 && std::abs(qGreen(pixel) - g) <= 1
        && std::abs(qBlue(pixel) - b) <= 1;
}

QString describe(QRgb p)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
}

#define QVERIFY_PIXEL(image, at, r, g, b)                                                                    \
    do {                                                                                                     \
        const QRgb pixel_ = (image).pixel(at);                                                               \
        QVERIFY2(matches(pixel_, r, g, b),                                                                   \
            qPrintable(                                                                                      \
                QStringLiteral("at (%1, %2): %3").arg((at).x()).arg((at).y()).arg(describe(pixel_))));       \
    } while (0)

int channel(float value)
{
    return int(std::lround(value * 255));
}

} // namespace

class TestViewGl : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedRecord> record; // the view's, made afresh for every test
    Construct3D* view = nullptr;

    QImage frame(const char* name) { return testkit::grabFrame(*view, name); }

private slots:
    void init()
    {
        record = std::make_unique<SharedRecord>();
        view = new Construct3D;
        view->setRecord(record.get());
        view->resize(viewWidth, viewHeight);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        if (!view->isValid() || !view->context() || !view->context()->isValid()) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("no OpenGL context");
            QSKIP("no OpenGL context");
        }
    }
    void cleanup()
    {
        delete view;
        view = nullptr;
    }

    void defaultScene()
    {
        const QImage image = frame("default_scene");
        const SimState s = record->snapshot();
        QVERIFY(view->viewState().terrainList != 0);
        QCOMPARE(s.viewShiftX, 1.9f); // the frame applied the camera offset

        // The top edge looks past the far plane: sky.
        QVERIFY_PIXEL(image, QPoint(viewWidth / 2, 2), channel(0.62f), channel(0.9f), channel(1.0f));

        // Centres of four ground cells near the origin, one of each colour.
        QVERIFY_PIXEL(image, project(s, 0.5, -0.5, 0), 73, 226, 81); // colour 1
        QVERIFY_PIXEL(image, project(s, -0.5, 1.5, 0), 0, 195, 0);   // colour 2
        QVERIFY_PIXEL(image, project(s, 0.5, 0.5, 0), 38, 201, 47);  // colour 3
        QVERIFY_PIXEL(image, project(s, -0.5, 0.5, 0), 42, 214, 54); // colour 4

        // The craft at (1, 1, 1), turned half a turn: body grey or white at
        // its centre, the blue ts pod towards world -X, the violet tk2 pod
        // towards world -Y (the red pod hides behind the body).
        const QRgb body = image.pixel(project(s, 1, 1, 1));
        QVERIFY2(qRed(body) == qGreen(body) && qGreen(body) == qBlue(body) && qRed(body) >= 212,
            qPrintable(describe(body)));
        const QRgb blue = image.pixel(project(s, 1 - 1.1744, 1, 1));
        QVERIFY2(qBlue(blue) >= 254 && qRed(blue) <= 141 && qGreen(blue) <= 141, qPrintable(describe(blue)));
        QVERIFY(anyNear(image, project(s, 1, 1 - 1.1744, 1), 8,
            [](QRgb p) { return qBlue(p) >= 254 && qRed(p) >= 158 && qGreen(p) <= 143; }));
    }

    // The ground's alpha of 0.5 must not leak into the picture Qt composes:
    // a widget grab (the path screenshots and some compositors take) shows
    // the same opaque colours as the framebuffer.
    void composedPictureIsOpaque()
    {
        frame("composed_reference");
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const SimState s = record->snapshot();
        QVERIFY_PIXEL(image, project(s, 0.5, -0.5, 0), 73, 226, 81);
        QVERIFY_PIXEL(image, project(s, 0.5, 0.5, 0), 38, 201, 47);
    }

    void cableScene()
    {
        record->withState([](SimState& s) {
            s.cableConnected = true;
            s.positionX = 2, s.positionY = 0.01, s.positionZ = 1; // 1 m up, just off the X axis
            for (int i = 0; i < 5; ++i)
                tick(s);
            // Seen from the side: the eye at (-3, -4, 3), looking at the craft.
            s.viewAngleX = -75, s.viewAngleZ = 45;
            s.cameraOffsetX = 3, s.cameraOffsetY = 4, s.cameraOffsetZ = -3;
        });
        const QImage image = frame("cable_scene");
        const SimState s = record->snapshot();
        QVERIFY(s.catenaryParam > 0);

        // The mast's side facing the eye, at three heights: one flat grey.
        for (const double z : {0.5, 2.0, 4.0})
            QVERIFY_PIXEL(image, project(s, -0.12, -0.16, z), 131, 131, 131);
        // The slack of the rope lies on the ground between the mast and the
        // craft: black to mid grey beads.
        for (const double h : {0.6, 1.0, 1.4}) {
            const QRgb bead = image.pixel(project(s, h * s.cableDirX, h * s.cableDirY, 0.02));
            QVERIFY2(std::abs(qRed(bead) - qGreen(bead)) <= 1 && std::abs(qGreen(bead) - qBlue(bead)) <= 1
                    && qRed(bead) <= 135,
                qPrintable(describe(bead)));
        }
    }

    // Drawn in parts, each waited for (as on a software rasterizer), a frame is the frame drawn at
    // once, pixel for pixel: the craft in fine detail and the cable, some 100 000 vertices in parts
    // of 4096.
    void drawnInPartsAsAtOnce()
    {
        SimState s = record->withState([](SimState& r) {
            r.cableConnected = true;
            r.detailLevel = 12;
            r.positionX = 2, r.positionY = 0.01, r.positionZ = 1;
            for (int i = 0; i < 5; ++i)
                tick(r);
            r.viewAngleX = -75, r.viewAngleZ = 45;
            r.cameraOffsetX = 3, r.cameraOffsetY = 4, r.cameraOffsetZ = -3;
            return r;
        });
        frame("parts_camera"); // the camera's shift applied, as the view's frames do
        s = record->snapshot();
        view->makeCurrent();
        QOpenGLFramebufferObject target(viewWidth, viewHeight, QOpenGLFramebufferObject::Depth);
        QVERIFY(target.bind());
        const auto draw = [&](int finishEvery) {
            glViewport(0, 0, viewWidth, viewHeight);
            glClearColor(0.62f, 0.9f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            const double half = 0.057734967950315554, aspect = double(viewWidth) / viewHeight;
            glFrustum(-aspect * half, aspect * half, -half, half, 0.1, 500);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glRotatef(s.viewAngleX, 1, 0, 0);
            glRotatef(s.viewAngleY, 0, 1, 0);
            glRotatef(s.viewAngleZ, 0, 0, 1);
            glTranslatef(s.viewShiftX, s.viewShiftY, s.viewShiftZ);
            GlSink sink(finishEvery);
            drawScene(s, sink);
            glFinish();
            return target.toImage();
        };
        const QImage atOnce = draw(0), inParts = draw(4096);
        target.release();
        view->doneCurrent();
        QVERIFY(atOnce.pixel(project(s, s.positionX, s.positionY, s.positionZ)) != qRgb(158, 230, 255));
        QCOMPARE(inParts, atOnce);
    }

    // The physical cable hanging slack from a craft 4 m up, off the X axis: its strand rises to the
    // craft and ends there, with no rope above the craft, seen from the side.
    void physicalCableEndsAtTheCraft()
    {
        record->withState([](SimState& s) {
            s.cableConnected = true;
            s.cableGroundContact = true;
            s.positionX = 0, s.positionY = 6, s.positionZ = 4;
            stepCable(s);
            // The eye level with the craft, 14 m out along -X, looking along +X.
            s.viewAngleX = -90, s.viewAngleZ = 90;
            s.cameraOffsetX = 14, s.cameraOffsetY = -6, s.cameraOffsetZ = -4;
        });
        const QImage image = frame("physical_cable_end");
        const SimState s = record->snapshot();
        const auto dark = [](QRgb p) {
            return std::abs(qRed(p) - qGreen(p)) <= 1 && std::abs(qGreen(p) - qBlue(p)) <= 1
                && qRed(p) <= 135;
        };
        const QPoint craft = project(s, 0, 6, 4), below = project(s, 0, 6, 3), top = project(s, 0, 6, 8);
        QVERIFY(QRect(0, 0, viewWidth, viewHeight).contains(top));
        QVERIFY2(anyNear(image, below, 1, dark), qPrintable(describe(image.pixel(below))));
        // The topmost rope pixel of the strand's column: at the craft, not above it. The craft's
        // body (light grey and white, and its coloured pods) passes no test of rope.
        int highest = viewHeight;
        for (int y = below.y(); y >= top.y(); --y)
            if (dark(image.pixel(below.x(), y)))
                highest = y;
        const int perMetre = below.y() - craft.y();
        QVERIFY2(highest >= craft.y() - perMetre / 4,
            qPrintable(QStringLiteral("rope up to row %1, the craft at row %2").arg(highest).arg(craft.y())));
    }

    // A drag between two frames turns the view once, in the next frame.
    void dragTakesEffectInTheNextFrame()
    {
        frame("before_drag");
        const float before = record->snapshot().viewAngleZ;
        QMouseEvent press(
            QEvent::MouseButtonPress, QPointF(100, 100), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(100 + viewWidth / 4, 100), Qt::NoButton, Qt::RightButton,
            Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        frame("after_drag");
        QCOMPARE(record->snapshot().viewAngleZ, before + 50);
        frame("after_drag_again");
        QCOMPARE(record->snapshot().viewAngleZ, before + 50);
    }
};

QTEST_MAIN(TestViewGl)
#include "test_view_gl.moc"
