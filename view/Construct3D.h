#pragma once

#include "SharedRecord.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <functional>

// The 3D view. It draws the simulation record it is given, which the worker
// thread ticks and the GUI thread writes and copies, each through the record's
// lock; the view holds a pointer to it, never the record.
//
// Input never moves the camera directly: the handlers record steps in the
// view's own state and ask for a repaint, and the next frame applies them to
// the record's camera once (setCameraPosition).
class Construct3D : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    explicit Construct3D(QWidget* parent = nullptr);
    ~Construct3D() override;

    // The record this view draws and whose camera its input steers (not owned;
    // it must outlive the view's use of it). Without one the view clears to the
    // sky colour and its input is lost.
    void setRecord(SharedRecord* record);

    // Applies the pending drag, orbit and key steps and, while the camera is
    // free, makes the camera offset the applied shift. Takes the lock.
    void setCameraPosition();

    // Runs change(record, the view's own state) under the record's lock, as a
    // camera pose does, then asks for a repaint.
    void changeCamera(const std::function<void(SimState&, ViewState&)>& change);

    // The mouse, the pending steps and the display list (GUI thread only).
    const ViewState& viewState() const { return input; }

    // Compiles the ground into a new display list and returns its name.
    // The GL context must be current.
    int createPoverhnost(float axisLength);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // f(state) under the record's lock, when there is a record.
    template <class F> void edit(F&& f)
    {
        if (shared)
            shared->withState(f);
    }

    // Alt + right-drag turns the view about the craft (orbitAboutCraft); like the plain drag's, the
    // step waits for the next frame, and several moves before it leave only the last.
    void applyOrbit(SimState& s);

    // Vertices a software rasterizer is given to draw at a time (GlSink): a fraction of a frame of
    // the full cable, so the memory it holds stays a fraction too.
    static constexpr int softwareFinishEvery = 32768;

    SharedRecord* shared = nullptr;
    ViewState input;
    bool softwareRenderer = false; // the context draws on the CPU (set in initializeGL)
    bool orbitPending = false;
    float orbitYawStep = 0, orbitPitchStep = 0; // deg
};
