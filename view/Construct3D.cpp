#include "Construct3D.h"

Construct3D::Construct3D(QWidget* parent) : QOpenGLWidget(parent) {}

Construct3D::~Construct3D() = default;

SimState Construct3D::snapshot() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return state;
}

void Construct3D::initializeGL()
{
    initializeOpenGLFunctions();
    glClearColor(0.62f, 0.9f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
}

void Construct3D::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
}

void Construct3D::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
