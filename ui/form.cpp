// Compiles the generated form once, so that its header is checked on its own.
#include "ui_mainwindow.h"
