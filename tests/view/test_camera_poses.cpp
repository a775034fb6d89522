#include "Camera.h"
#include "CameraPoses.h"
#include "steps.h"

#include <QtTest>

#include <cmath>

// The poses on the record alone: each leaves the camera members so that the next frame, the
// physics' camera follow and the input handlers all go on from the pose.
class TestCameraPoses : public QObject {
    Q_OBJECT

private slots:
    void nextFrameKeepsTheEye_data();
    void nextFrameKeepsTheEye();
    void dragGoesOnFromThePose();
    void homeIsTheStartView();
};

void TestCameraPoses::nextFrameKeepsTheEye_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("tether");
    QTest::newRow("craft, free camera") << false << false;
    QTest::newRow("craft, bound camera") << true << false;
    QTest::newRow("tether, free camera") << false << true;
    QTest::newRow("tether, bound camera") << true << true;
}

void TestCameraPoses::nextFrameKeepsTheEye()
{
    QFETCH(bool, bound);
    QFETCH(bool, tether);
    SimState s;
    s.positionX = 12, s.positionY = -7, s.positionZ = 5;
    s.gravity = 0; // held still, so the followed point does not move in the tick below
    s.cameraBound = bound;
    ViewState input;
    input.viewRotatePending = true; // a stale drag step, which the pose drops
    input.viewYawStep = 30;
    const CameraPose pose = tether ? tetherPose(s, 1.5) : craftPose(s, 1.5);
    applyPose(s, input, pose);
    tick(s); // the physics' follow, while bound
    applyCameraSteps(s, input);
    QCOMPARE(s.viewAngleX, pose.angleX);
    QCOMPARE(s.viewAngleZ, pose.angleZ);
    QVERIFY(std::abs(-s.viewShiftX - pose.eyeX) < 1e-4);
    QVERIFY(std::abs(-s.viewShiftY - pose.eyeY) < 1e-4);
    QVERIFY(std::abs(-s.viewShiftZ - pose.eyeZ) < 1e-4);
    // The eye looks down at the framed centre from above the ground.
    QVERIFY(pose.eyeZ > s.positionZ);
}

void TestCameraPoses::dragGoesOnFromThePose()
{
    SimState s;
    ViewState input;
    applyPose(s, input, craftPose(s, 1.0));
    const float turned = s.viewAngleZ;
    input.mouseLastX = 100;
    recordDrag(input, 150, input.mouseLastY, 400, 300); // an eighth of the width: 25°
    applyCameraSteps(s, input);
    QCOMPARE(s.viewAngleZ, wrapDegrees(turned + 25));
}

void TestCameraPoses::homeIsTheStartView()
{
    const SimState start;
    for (const bool bound : {false, true}) {
        SimState s;
        ViewState input;
        s.cameraBound = bound;
        applyPose(s, input, tetherPose(s, 2.0));
        applyHomePose(s, input);
        QCOMPARE(s.viewAngleX, start.viewAngleX);
        QCOMPARE(s.viewAngleY, start.viewAngleY);
        QCOMPARE(s.viewAngleZ, start.viewAngleZ);
        // Free: the start offset. Bound: the offset that binding the camera sets.
        QCOMPARE(s.cameraOffsetX, bound ? 3.0f : start.cameraOffsetX);
        QCOMPARE(s.cameraOffsetY, bound ? 0.0f : start.cameraOffsetY);
        QCOMPARE(s.cameraOffsetZ, bound ? -1.5f : start.cameraOffsetZ);
    }
}

QTEST_GUILESS_MAIN(TestCameraPoses)
#include "test_camera_poses.moc"
