#pragma once

#include "core/reading_conversion.h"

#include <array>

// Everything in which the pack plotter and the single-cell plotter differ; the rest of a
// plotter is the same code for both.
struct ValueAxisLabel {
    const char *caption;
    int left;
    int top;
    int width; // 0: sized to its text
    int height;
};

struct PlotterKind {
    const char *formName;
    const char *caption;
    ReadingScale scale;
    // Label1 to Label11, bottom grid line upwards, Label11 on the frame's bottom edge.
    std::array<ValueAxisLabel, 11> valueLabels;
    int firstLetterTop; // "V" of the value axis title; the other letters follow 360 twips apart
    int label20Left;
    const char *runStateLabel;
    int runStateLeft;
    bool option1FirstInTabOrder;
    // True on the single-cell plotter, whose Start Plot disables the "Plot Time" frame before
    // the two buttons; the pack plotter's does so after them. Both orders reach the same state,
    // and each plotter keeps its own.
    bool frameDisabledFirstAtStart;
};

extern const PlotterKind kPackPlotter;
extern const PlotterKind kSingleCellPlotter;
