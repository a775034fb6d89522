#pragma once

#include "SimState.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <mutex>

// The 3D view. It also holds the simulation record: the worker thread ticks
// `state` under `stateMutex`; the GUI thread takes the same lock for every
// write and copies a snapshot under it for drawing and read-outs.
//
// Input never moves the camera directly: the handlers record steps and ask
// for a repaint, and the next frame applies them once (setCameraPosition).
class Construct3D : public QOpenGLWidget, protected QOpenGLFunctions {
    Q_OBJECT

public:
    explicit Construct3D(QWidget* parent = nullptr);
    ~Construct3D() override;

    SimState state;                // guarded by stateMutex
    mutable std::mutex stateMutex; // std::mutex so ThreadSanitizer sees it

    // A consistent copy of the record, taken under the lock.
    SimState snapshot() const;

    // Runs f(state) under the lock and returns what it returns.
    template <class F> auto withState(F&& f)
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        return f(state);
    }

    // Applies the pending drag and key steps and, while the camera is free,
    // makes the camera offset the applied shift. Takes the lock.
    void setCameraPosition();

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
};
