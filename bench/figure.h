#pragma once

#include <cstdio>

// How a figure is judged. A reference figure is printed for the reader and has no target.
enum class Goal { AtMost, Below, AtLeast, Reference };

// Prints one figure as one line on stdout: name, value, target and whether it holds. bench/run
// shows these lines; everything else a benchmark says goes to stderr. Returns whether it holds.
inline bool reportFigure(const char *name, double value, int decimals, Goal goal,
                         double target = 0.0)
{
    char valueText[32];
    std::snprintf(valueText, sizeof valueText, "%.*f", decimals, value);
    char targetText[32] = "-";
    bool holds = true;
    switch (goal) {
    case Goal::AtMost:
        std::snprintf(targetText, sizeof targetText, "<=%.10g", target);
        holds = value <= target;
        break;
    case Goal::Below:
        std::snprintf(targetText, sizeof targetText, "<%.10g", target);
        holds = value < target;
        break;
    case Goal::AtLeast:
        std::snprintf(targetText, sizeof targetText, ">=%.10g", target);
        holds = value >= target;
        break;
    case Goal::Reference:
        break;
    }
    const char *verdict = goal == Goal::Reference ? "reference" : holds ? "holds" : "FAILS";
    std::printf("%-40s %14s %-12s %s\n", name, valueText, targetText, verdict);
    std::fflush(stdout);
    return holds;
}

// A figure that could not be measured at all; the benchmark then exits non-zero.
inline void reportMissingFigure(const char *name, const char *why)
{
    std::printf("%-40s %14s %-12s %s\n", name, "-", "-", "NOT-MEASURED");
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", name, why);
}
