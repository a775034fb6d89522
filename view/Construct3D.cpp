#include "Construct3D.h"

#include "Camera.h"
#include "GlSink.h"
#include "Scene.h"
#include "Terrain.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

// Halves round up, also for negative coordinates.
int roundToPixel(qreal coordinate)
{
    return int(std::floor(coordinate + 0.5));
}

// Half the height of the near plane at 0.1 m: a vertical field of view of 60°.
constexpr double frustumHalfHeight = 0.057734967950315554;

} // namespace

Construct3D::Construct3D(QWidget* parent)
    : QOpenGLWidget(parent)
{
    // A press also sets this, but only after Qt has decided on focus for that
    // press; set from the start, the first click already gives the movement
    // keys to the view.
    setFocusPolicy(Qt::ClickFocus);
}

Construct3D::~Construct3D() = default;

void Construct3D::setRecord(SharedRecord* record)
{
    shared = record;
}

void Construct3D::setCameraPosition()
{
    edit([this](SimState& s) {
        applyOrbit(s);
        applyCameraSteps(s, input);
    });
}

void Construct3D::changeCamera(const std::function<void(SimState&, ViewState&)>& change)
{
    edit([&](SimState& s) { change(s, input); });
    update();
}

void Construct3D::applyOrbit(SimState& s)
{
    if (!orbitPending)
        return;
    orbitAboutCraft(s, orbitYawStep, orbitPitchStep);
    orbitPending = false;
}

int Construct3D::createPoverhnost(float axisLength)
{
    const GLuint list = ::glGenLists(1);
    ::glNewList(list, GL_COMPILE);
    GlSink sink;
    emitTerrain(sink, axisLength);
    ::glEndList();
    return int(list);
}

void Construct3D::mousePressEvent(QMouseEvent* event)
{
    input.mouseLastX = roundToPixel(event->localPos().x());
    input.mouseLastY = roundToPixel(event->localPos().y());
    setFocusPolicy(Qt::ClickFocus);
}

void Construct3D::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::RightButton) {
        const int x = roundToPixel(event->localPos().x()), y = roundToPixel(event->localPos().y());
        const bool orbit = event->modifiers() & Qt::AltModifier;
        if (!orbit) {
            recordDrag(input, x, y, width(), height());
        } else {
            orbitPending
                = dragSteps(input, x, y, width(), height(), orbitYawStep, orbitPitchStep) || orbitPending;
            input.mouseLastX = x;
            input.mouseLastY = y;
        }
        update();
    }
    event->ignore();
}

void Construct3D::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    edit([&](SimState& s) { recordWheel(s, delta); });
    update();
    event->ignore();
}

void Construct3D::keyPressEvent(QKeyEvent* event)
{
    recordKey(input, event->key(), event->text(), true);
    update();
    event->ignore(); // the key also reaches the parent widgets
}

void Construct3D::keyReleaseEvent(QKeyEvent* event)
{
    recordKey(input, event->key(), event->text(), false);
    update();
    event->ignore();
}

void Construct3D::initializeGL()
{
    initializeOpenGLFunctions();
    glClearColor(0.62f, 0.9f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    ::glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_POINT_SMOOTH);
    input.terrainList = createPoverhnost(1.0f);
    // Mesa's software rasterizers (llvmpipe, softpipe, swrast), as under Xvfb or without a GPU.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
    softwareRenderer = name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
}

void Construct3D::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    // A collapsed view (height 0) keeps a finite frustum.
    const double aspect = double(w) / double(h > 0 ? h : 1);
    ::glFrustum(-aspect * frustumHalfHeight, aspect * frustumHalfHeight, -frustumHalfHeight,
        frustumHalfHeight, 0.1, 500);
}

void Construct3D::paintGL()
{
    // The scene's colours carry alpha values below 1 (the ground's is 0.5)
    // that must not make the view translucent where Qt composes or grabs it:
    // the clear writes an opaque alpha, and drawing leaves it alone.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

    // The lock covers the camera steps and the copy only; the worker keeps
    // ticking while this frame is generated and drawn.
    if (!shared)
        return;
    const SimState frame = shared->withState([this](SimState& s) {
        applyOrbit(s);
        applyCameraSteps(s, input);
        return s;
    });

    // A world point P is seen at Rx · Ry · Rz · (P + shift).
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
    ::glRotatef(frame.viewAngleX, 1, 0, 0);
    ::glRotatef(frame.viewAngleY, 0, 1, 0);
    ::glRotatef(frame.viewAngleZ, 0, 0, 1);
    ::glTranslatef(frame.viewShiftX, frame.viewShiftY, frame.viewShiftZ);

    ::glCallList(GLuint(input.terrainList));

    GlSink sink(softwareRenderer ? softwareFinishEvery : 0);
    drawScene(frame, sink);
}
