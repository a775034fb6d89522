#pragma once

#include <QString>

// What the panel shows beside each bound input: its label, where it sits and the unit its value is
// typed in. Kept beside the bindings so the runner can say what each name is without the form.
struct PanelLabel {
    const char* widget; // object name of the input, as in the bindings
    const char* label;  // the label's text on the form ("Mб, кг:"); a check box's own text
    const char* group;  // the heading above it where the label alone is ambiguous; "" otherwise
    const char* page;   // the tab title; "" for the column beside the pages
    const char* unit;   // what the typed value is in: "kg", "m/s", "mm"; "" for pure numbers
    double panelPerSi;  // panel value per SI value of the member (1000 for mm); 1 for most
};

// The row for an input's widget; nullptr when it has none.
const PanelLabel* findPanelLabel(const QString& widget);
