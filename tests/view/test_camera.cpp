/*
 * Drives a hidden 400 by 300 view with synthetic mouse, wheel and key events and checks how they
 * change the camera numbers in a shared record. Events go in through sendEvent, which returns only
 * once the view has handled them, so a test can look at the recorded input before it calls
 * setCameraPosition to play the next frame. Results are read from two places: snapshots of the
 * record hold angles, offsets and shift, while viewState holds the pending flags and the last
 * mouse position. Qt Test runs init and cleanup around each data row, so no row inherits another's
 * camera or held keys.
 */
#include "Camera.h"
#include "Construct3D.h"
#include "view_picture.h"

#include <QtTest>

#include <cmath>
#include <memory>

// Camera and input through real events sent to the view: the handlers only
// record steps, setCameraPosition (the first thing of every frame) applies
// them. No GL context is needed, so the view is never shown.
class TestCamera : public QObject {
    Q_OBJECT

    std::unique_ptr<SharedRecord> record; // the view's, made afresh for every test
    // Owned by the test and without a parent, so cleanup must delete it. It is given a bare
    // pointer to the record, which therefore has to outlive it.
    Construct3D* view = nullptr;

    // Takes a new snapshot on each call. A value needed for a before-and-after comparison must be
    // copied out before the event or frame that changes it.
    SimState state() const { return record->snapshot(); }

    // Moves to an absolute position, so the distance dragged depends on the preceding press or
    // move. A failing QVERIFY in here leaves only this helper: the test is marked as failed, but
    // its body runs on.
    void rightDragMove(QPoint to, Qt::MouseButtons held = Qt::RightButton)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QVERIFY(!move.isAccepted()); // the event goes on to the parents
    }
    void press(QPointF at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    }
    // The delta is the vertical angle delta in Qt's units of an eighth of a degree, so 120 is one
    // notch of a common wheel. The pixel delta stays null.
    void wheel(int delta)
    {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
        QVERIFY(!e.isAccepted());
    }
    // Code and text are passed separately so that a layout whose letters have no Latin key code
    // can be imitated with code 0 and the letter alone.
    void key(QEvent::Type type, int code, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(type, code, mods, text);
        QApplication::sendEvent(view, &e);
        QVERIFY(!e.isAccepted());
    }

private slots:
    void init()
    {
        // The old view is already gone when this assignment destroys the old record, because
        // cleanup ran after the previous test. Resetting the record while a view still pointed at
        // it would leave that pointer dangling.
        record = std::make_unique<SharedRecord>();
        view = new Construct3D;
        view->setRecord(record.get());
        view->resize(400, 300);
    }
    void cleanup()
    {
        delete view;
        view = nullptr;
    }

    void firstFrameUsesTheDefaultOffset()
    {
        view->setCameraPosition();
        QCOMPARE(state().viewShiftX, 1.9f);
        QCOMPARE(state().viewShiftY, -0.1f);
        QCOMPARE(state().viewShiftZ, -1.82f);
    }

    // Qt gives focus on a press before the press handler runs, so the policy must be
    // set from the start for the first click to hand the movement keys to the view.
    void clickFocusBeforeAnyPress()
    {
        Construct3D fresh;
        QCOMPARE(fresh.focusPolicy(), Qt::ClickFocus);
    }

    void pressRemembersTheRoundedPosition_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QPoint>("remembered");
        QTest::newRow("halves up") << QPointF(10.5, 20.4) << QPoint(11, 20);
        // Halves go towards positive infinity, as floor(v + 0.5) does: -0.5 becomes 0 and -1.5
        // becomes -1. Rounding away from zero would give -1 and -2.
        QTest::newRow("negative half up") << QPointF(-0.5, -1.5) << QPoint(0, -1);
    }
    void pressRemembersTheRoundedPosition()
    {
        QFETCH(QPointF, at);
        QFETCH(QPoint, remembered);
        press(at);
        QCOMPARE(QPoint(view->viewState().mouseLastX, view->viewState().mouseLastY), remembered);
        QCOMPARE(view->focusPolicy(), Qt::ClickFocus);
        QVERIFY(!view->viewState().viewRotatePending);
    }

    // 200 degrees per full width (about Z) or height (about X); only the
    // last step before a frame counts.
    void rightDragTurnsAtTheNextFrame_data()
    {
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<float>("turnZ");
        QTest::addColumn<float>("turnX");
        QTest::newRow("100 px right")
            << QList<QPoint> {{200, 100}} << Qt::MouseButtons(Qt::RightButton) << 50.0f << 0.0f;
        // The first move goes from 100 to 150 and the second from 150 to 200. Each is 50 px * 200
        // / 400 = 25 degrees, and the second replaces the first, so 25 is expected and not 50.
        QTest::newRow("two 50 px moves")
            << QList<QPoint> {{150, 100}, {200, 100}} << Qt::MouseButtons(Qt::RightButton) << 25.0f << 0.0f;
        QTest::newRow("30 px down") << QList<QPoint> {{100, 130}} << Qt::MouseButtons(Qt::RightButton) << 0.0f
                                    << 20.0f;
        QTest::newRow("left button") << QList<QPoint> {{200, 100}} << Qt::MouseButtons(Qt::LeftButton) << 0.0f
                                     << 0.0f;
        // The right button has to be the only one held; with the left one added, the drag is
        // ignored.
        QTest::newRow("right and left") << QList<QPoint> {{200, 100}}
                                        << Qt::MouseButtons(Qt::RightButton | Qt::LeftButton) << 0.0f << 0.0f;
    }
    void rightDragTurnsAtTheNextFrame()
    {
        QFETCH(QList<QPoint>, moves);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(float, turnZ);
        QFETCH(float, turnX);
        press(QPointF(100, 100));
        const float z0 = state().viewAngleZ, x0 = state().viewAngleX;
        for (const QPoint& p : moves)
            rightDragMove(p, held);
        QCOMPARE(state().viewAngleZ, z0); // nothing moves before the frame
        view->setCameraPosition();
        // The expected angle is not wrapped here, so the start angle plus 50 has to stay below 180
        // for this comparison to hold.
        QCOMPARE(state().viewAngleZ, z0 + turnZ);
        QCOMPARE(state().viewAngleX, x0 + turnX);
        view->setCameraPosition(); // the step is applied once
        QCOMPARE(state().viewAngleZ, z0 + turnZ);
    }

    void anglesWrapIntoOneTurn_data()
    {
        QTest::addColumn<float>("before");
        QTest::addColumn<float>("after");
        // The drag adds 30 px * 200 / 300 = 20 degrees: 170 becomes 190, and less one turn that is
        // -170. The range is half open, so 180 itself must come out as -180.
        QTest::newRow("190 -> -170") << 170.0f << -170.0f;
        QTest::newRow("-200 -> 160") << -220.0f << 160.0f;
        // 1e30 + 20 is 1e30 in single precision, which is 120 modulo 360.
        QTest::newRow("typed-in 1e30 ends") << 1e30f << 120.0f;
    }
    void anglesWrapIntoOneTurn()
    {
        QFETCH(float, before);
        QFETCH(float, after);
        record->withState([&](SimState& s) { s.viewAngleX = before; });
        press(QPointF(100, 100));
        rightDragMove(QPoint(100, 130)); // +20 degrees about X
        view->setCameraPosition();
        QCOMPARE(state().viewAngleX, after);
        QVERIFY(state().viewAngleX >= -180 && state().viewAngleX < 180);
    }

    void wheelZoom_data()
    {
        QTest::addColumn<float>("before");
        QTest::addColumn<int>("delta");
        QTest::addColumn<float>("after");
        // The limit of -0.5 is tested on the offset before the step, not after it: -0.55 + 0.12 =
        // -0.43 is kept, although it lies above the limit.
        QTest::newRow("notch forward") << -0.55f << 120 << -0.55f + 0.12f;
        QTest::newRow("above -0.5, forward") << -0.43f << 120 << -0.5f;
        // From above the limit a notch in either direction lands on -0.5. Backwards this is not
        // the usual step, which would give -0.43 - 0.12 = -0.55.
        QTest::newRow("above -0.5, back") << -0.43f << -120 << -0.5f;
        QTest::newRow("notch back") << -1.82f << -120 << -1.82f - 0.12f;
    }
    void wheelZoom()
    {
        QFETCH(float, before);
        QFETCH(int, delta);
        QFETCH(float, after);
        record->withState([&](SimState& s) { s.cameraOffsetZ = before; });
        wheel(delta);
        // Unlike a drag or a movement key, the wheel changes the offset in the record at once.
        // Only the shift waits for the frame.
        QCOMPARE(state().cameraOffsetZ, after);
        view->setCameraPosition();
        QCOMPARE(state().viewShiftZ, after);
    }

    // Keys held while any key press schedules one move, made at the next frame.
    void movementKeys_data()
    {
        QTest::addColumn<float>("angleZ");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QPointF>("move");
        QTest::newRow("W at 0") << 0.0f << QList<int> {Qt::Key_W} << QStringList {"w"} << QPointF(0, -0.1);
        QTest::newRow("A at 0") << 0.0f << QList<int> {Qt::Key_A} << QStringList {"a"} << QPointF(0.1, 0);
        QTest::newRow("W at 30") << 30.0f << QList<int> {Qt::Key_W} << QStringList {"w"}
                                 << QPointF(-0.1, -0.1);
        QTest::newRow("W and A at 30")
            << 30.0f << QList<int> {Qt::Key_A, Qt::Key_W} << QStringList {"a", "w"} << QPointF(0, -0.1);
        // With code 0 only the text can identify the key, and just the lower-case letter counts.
        // With Qt::Key_W, as in the row with the text "W", the case of the text does not matter.
        QTest::newRow("ц acts as W") << 0.0f << QList<int> {0} << QStringList {"ц"} << QPointF(0, -0.1);
        QTest::newRow("Ц does nothing") << 0.0f << QList<int> {0} << QStringList {"Ц"} << QPointF(0, 0);
        QTest::newRow("W with Shift")
            << 0.0f << QList<int> {Qt::Key_W} << QStringList {"W"} << QPointF(0, -0.1);
        QTest::newRow("ф and ы") << 0.0f << QList<int> {0, 0} << QStringList {"ф", "ы"} << QPointF(0.1, 0.1);
        QTest::newRow("other key") << 0.0f << QList<int> {Qt::Key_Q} << QStringList {"q"} << QPointF(0, 0);
    }
    void movementKeys()
    {
        QFETCH(float, angleZ);
        QFETCH(QList<int>, codes);
        QFETCH(QStringList, texts);
        QFETCH(QPointF, move);
        record->withState([&](SimState& s) { s.viewAngleZ = angleZ; });
        const float x0 = state().cameraOffsetX, y0 = state().cameraOffsetY;
        for (int k = 0; k < codes.size(); ++k)
            key(QEvent::KeyPress, codes[k], texts[k]);
        // This holds for the rows that expect no movement too: any press schedules a move, and the
        // held keys decide at the frame how far it goes.
        QVERIFY(view->viewState().cameraMovePending);
        view->setCameraPosition();
        QCOMPARE(state().cameraOffsetX - x0, float(move.x()));
        QCOMPARE(state().cameraOffsetY - y0, float(move.y()));
        QVERIFY(!view->viewState().cameraMovePending);
        QCOMPARE(state().viewShiftX, state().cameraOffsetX);
    }

    // The eight sectors, each at its lower edge and its middle, with W, A and both: the offset
    // changes by exactly the steps the sector's row names (f = W's 0.1, s = A's 0.1).
    void everySectorMovesExactly_data()
    {
        QTest::addColumn<float>("angleZ");
        QTest::addColumn<bool>("w");
        QTest::addColumn<bool>("a");
        QTest::addColumn<float>("dx");
        QTest::addColumn<float>("dy");
        const float f = 0.1f, s = 0.1f;
        // With both keys in a diagonal sector the step is W's plus just one component of A's, not
        // the full sum. At 45, W gives (-f, -f) and A gives (s, -s), but both give (s - f, -f), so
        // y changes by 0.1 and not 0.2.
        struct Sector {
            float lower, middle;
            float wx, wy; // W alone (f, s = 0)
            float ax, ay; // A alone (f = 0, s)
            float bx, by; // both
        };
        const Sector sectors[] = {
            {-22.5f, 0.0f, 0, -f, s, 0, s, -f},
            {22.5f, 45.0f, -f, -f, s, -s, s - f, -f},
            {67.5f, 90.0f, -f, 0, 0, -s, -f, -s},
            {112.5f, 135.0f, -f, f, -s, -s, -f, f - s},
            {157.5f, -180.0f, 0, f, -s, 0, -s, f},
            {-157.5f, -135.0f, f, f, -s, s, f, f + s},
            {-112.5f, -90.0f, f, 0, 0, s, f, s},
            {-67.5f, -45.0f, f, -f, s, s, f + s, -f},
        };
        // The lower edge belongs to the sector it opens: 22.5 must already move diagonally. Two
        // angles and three key sets for eight sectors make 48 rows.
        for (const Sector& c : sectors)
            for (const float angle : {c.lower, c.middle}) {
                QTest::addRow("%g W", double(angle)) << angle << true << false << c.wx << c.wy;
                QTest::addRow("%g A", double(angle)) << angle << false << true << c.ax << c.ay;
                QTest::addRow("%g W+A", double(angle)) << angle << true << true << c.bx << c.by;
            }
    }
    void everySectorMovesExactly()
    {
        QFETCH(float, angleZ);
        QFETCH(bool, w);
        QFETCH(bool, a);
        QFETCH(float, dx);
        QFETCH(float, dy);
        record->withState([&](SimState& s) { s.viewAngleZ = angleZ; });
        const float x0 = state().cameraOffsetX, y0 = state().cameraOffsetY;
        if (a)
            key(QEvent::KeyPress, Qt::Key_A, "a");
        if (w)
            key(QEvent::KeyPress, Qt::Key_W, "w");
        view->setCameraPosition();
        const float x = state().cameraOffsetX, y = state().cameraOffsetY;
        // Compared exactly, without QCOMPARE's relative tolerance for floats. The table sums dx
        // first and adds it to x0 in one float addition; a step applied in parts could round
        // differently and fail.
        QVERIFY2(x == x0 + dx, qPrintable(QString::number(double(x - x0))));
        QVERIFY2(y == y0 + dy, qPrintable(QString::number(double(y - y0))));
    }

    void releaseStopsTheStep()
    {
        record->withState([&](SimState& s) { s.viewAngleZ = 0; });
        key(QEvent::KeyPress, Qt::Key_W, "w");
        key(QEvent::KeyPress, Qt::Key_W, "w"); // auto-repeat before the frame: still one move
        view->setCameraPosition();
        const float y = state().cameraOffsetY;
        QCOMPARE(y, -0.1f - 0.1f);
        key(QEvent::KeyRelease, Qt::Key_W, "w");
        QVERIFY(!view->viewState().cameraMovePending);
        // A key that moves nothing still schedules a move, so this frame would step again if W
        // were still counted as held after its release.
        key(QEvent::KeyPress, Qt::Key_Q, "q");
        view->setCameraPosition();
        QCOMPARE(state().cameraOffsetY, y);
    }

    // Every sector moves the eye (at -shift) roughly the way the view looks:
    // forward within 45° of the horizontal view direction (sin a, cos a),
    // left within 45° of (-cos a, sin a).
    void sectorsFollowTheViewDirection_data()
    {
        QTest::addColumn<float>("angle");
        for (const float a : {-180.0f, -157.5f, -135.0f, -112.5f, -90.0f, -67.5f, -45.0f, -22.5f, 0.0f, 22.5f,
                 45.0f, 67.5f, 90.0f, 112.5f, 135.0f, 157.5f, 179.0f})
            QTest::addRow("%g", double(a)) << a;
    }
    void sectorsFollowTheViewDirection()
    {
        QFETCH(float, angle);
        const double a = angle * M_PI / 180;
        struct Step {
            float forward, strafe;
            double dirX, dirY;
        };
        const Step steps[] = {{0.1f, 0, std::sin(a), std::cos(a)}, {-0.1f, 0, -std::sin(a), -std::cos(a)},
            {0, 0.1f, -std::cos(a), std::sin(a)}, {0, -0.1f, std::cos(a), -std::sin(a)}};
        for (const Step& st : steps) {
            // Calls the sector function directly, without view or record. At 22.5 a forward step
            // changes the offset by (-0.1, -0.1), so the eye goes (0.1, 0.1); against the
            // direction (0.383, 0.924) the cosine is 0.924, well above the limit of 0.707.
            const OffsetChange d = moveBySector(angle, st.forward, st.strafe);
            const double eyeX = -d.dx, eyeY = -d.dy;
            // A step of zero length would divide zero by zero, and the resulting NaN fails the
            // comparison below, so a sector that does not move cannot pass.
            const double cosine = (eyeX * st.dirX + eyeY * st.dirY) / std::hypot(eyeX, eyeY);
            QVERIFY2(cosine >= std::cos(M_PI / 4) - 1e-6, qPrintable(QString::number(cosine)));
        }
    }

    // While bound the physics owns the shift; the keys still steer the offset.
    void boundCameraKeepsTheShift()
    {
        // The shift gets values far from the offset, so a frame that copied the offset over it
        // would show. No physics tick runs here, so nothing else may change them.
        record->withState([](SimState& s) {
            s.viewAngleZ = 0;
            s.cameraBound = true;
            s.viewShiftX = 5, s.viewShiftY = 6, s.viewShiftZ = 7;
        });
        key(QEvent::KeyPress, Qt::Key_W, "w");
        wheel(-120);
        view->setCameraPosition();
        QCOMPARE(state().viewShiftX, 5.0f);
        QCOMPARE(state().viewShiftY, 6.0f);
        QCOMPARE(state().viewShiftZ, 7.0f);
        QCOMPARE(state().cameraOffsetY, -0.1f - 0.1f);
        QCOMPARE(state().cameraOffsetZ, -1.82f - 0.12f);
        // The offset steered while bound is not lost: the first free frame copies it into the
        // shift.
        record->withState([&](SimState& s) { s.cameraBound = false; });
        view->setCameraPosition();
        QCOMPARE(state().viewShiftY, state().cameraOffsetY);
    }

    // Alt + right-drag turns the view as the plain drag does, at the next frame, but about the
    // craft: the craft stays at its pixel and the eye at its distance, bound or free.
    void altDragOrbitsAboutTheCraft_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::newRow("free") << false;
        QTest::newRow("bound") << true;
    }
    void altDragOrbitsAboutTheCraft()
    {
        QFETCH(bool, bound);
        record->withState([&](SimState& s) {
            // The start view and the craft where it starts.
            s.positionX = 1, s.positionY = 1, s.positionZ = 1;
            s.cameraBound = bound;
            s.viewShiftX = 1.9f, s.viewShiftY = -0.1f, s.viewShiftZ = -1.82f;
            // The eye is at minus the shift. A bound offset is measured from the craft, so it is
            // the shift plus the craft's position, which is 1 on every axis; a free offset equals
            // the shift.
            const float fromCraft = bound ? 1 : 0;
            s.cameraOffsetX = s.viewShiftX + fromCraft, s.cameraOffsetY = s.viewShiftY + fromCraft,
            s.cameraOffsetZ = s.viewShiftZ + fromCraft;
        });
        const QSize size(400, 300);
        const SimState before = state();
        const QPoint craftBefore = testkit::project(before, size, 1, 1, 1);
        QVERIFY(QRect(QPoint(0, 0), size).contains(craftBefore));
        press(QPointF(100, 100));
        // Built by hand because rightDragMove sends no modifiers. It goes 100 px right and 30 px
        // down from the press, which makes 50 degrees about Z and 20 about X.
        QMouseEvent move(
            QEvent::MouseMove, QPointF(200, 130), Qt::NoButton, Qt::RightButton, Qt::AltModifier);
        QApplication::sendEvent(view, &move);
        QCOMPARE(state().viewAngleZ, before.viewAngleZ); // nothing moves before the frame
        view->setCameraPosition();
        const SimState after = state();
        QCOMPARE(after.viewAngleZ, wrapDegrees(before.viewAngleZ + 50));
        QCOMPARE(after.viewAngleX, wrapDegrees(before.viewAngleX + 20));
        QVERIFY(!view->viewState().viewRotatePending);
        const QPoint craftAfter = testkit::project(after, size, 1, 1, 1);
        // The projected points are whole pixels, so a tiny numerical difference can tip a
        // coordinate over to the next one; one pixel in total is allowed.
        QVERIFY2((craftAfter - craftBefore).manhattanLength() <= 1,
            qPrintable(QStringLiteral("(%1, %2) then (%3, %4)")
                           .arg(craftBefore.x())
                           .arg(craftBefore.y())
                           .arg(craftAfter.x())
                           .arg(craftAfter.y())));
        const auto eyeDistance = [](const SimState& s) {
            // The distance from the eye at -shift to the craft at (1, 1, 1) is the length of shift
            // + 1. At the start that is the length of (2.9, 0.9, -0.82), about 3.15.
            return std::hypot(s.viewShiftX + 1.0, s.viewShiftY + 1.0, s.viewShiftZ + 1.0);
        };
        QVERIFY(std::abs(eyeDistance(after) - eyeDistance(before)) < 1e-4);
        QVERIFY(after.viewShiftX != before.viewShiftX); // the eye went round
        // Free, the offset is the shift; bound, it stays the eye's offset from the craft.
        const float ox = bound ? after.viewShiftX + 1 : after.viewShiftX;
        QVERIFY(std::abs(after.cameraOffsetX - ox) < 1e-4f);
        view->setCameraPosition(); // applied once
        QCOMPARE(state().viewAngleZ, after.viewAngleZ);
    }

    void emptyViewGetsNoInfiniteStep()
    {
        // With no width or height, degrees per pixel would be a division by zero, and an infinite
        // angle in the record would spoil every later frame.
        view->resize(0, 0);
        press(QPointF(0, 0));
        rightDragMove(QPoint(10, 10));
        view->setCameraPosition();
        QVERIFY(std::isfinite(state().viewAngleX) && std::isfinite(state().viewAngleZ));
        // The move still updates the remembered position, so a drag that goes on after the view
        // regains a size starts from the right place.
        QCOMPARE(view->viewState().mouseLastX, 10);
    }
};

// The view is a widget and needs a QApplication before it is built, which this macro provides when
// Qt Widgets is in use. The guiless and appless variants would not do.
QTEST_MAIN(TestCamera)
#include "test_camera.moc"
