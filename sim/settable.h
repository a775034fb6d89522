#pragma once

#include <QString>

// `vintorel-sim --list`: every name --set takes, from the binding and member tables, with the
// panel's label, page, unit, range and start value. Panel inputs first, then the members without one.
QString settableList();

// `vintorel-sim --list-columns`: every column --columns takes, in the order of `--columns all`, with
// its unit in SI (--units si) and as stored (--units raw), the default columns marked.
QString columnList();
