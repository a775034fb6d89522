// Linked into every test program so that LeakSanitizer reports only what the
// program itself leaks, not the leftovers of the libraries it exercises.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <dlfcn.h>

#include <cstdlib>

namespace {

// Qt animates the line edits' clear buttons with short-lived animations of its
// own that delete themselves once finished, from the event loop. A test ends
// without an event loop to finish them, so they are run to completion as the
// application object goes.
void finishQtAnimations()
{
    QElapsedTimer timer; // the clear button's fade lasts 160 ms
    timer.start();
    while (timer.elapsed() < 250)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Mesa's driver keeps a few allocations until it is unloaded at exit, after
// which their frames have no module name left to suppress them by. The
// sanitizer environment names the driver; holding it loaded keeps the name.
void keepGlDriverLoaded()
{
    if (const char* driver = std::getenv("VINTOREL_DRI_PRELOAD"))
        dlopen(driver, RTLD_LAZY | RTLD_NODELETE);
}

[[maybe_unused]] const bool registered = (qAddPostRoutine(finishQtAnimations), keepGlDriverLoaded(), true);

} // namespace
