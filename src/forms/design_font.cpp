#include "forms/design_font.h"

#include <QCoreApplication>

namespace {

constexpr char kDesignFamily[] = "MS Sans Serif";

// The design's boxes were sized for that face's widths, and the platform's sans-serif face is
// wider: faces as narrow as the design needs stand in for it first. Done when the application is
// created, before any window asks for the font, in the program and the tests alike; where none
// of them is installed the font falls back to the sans-serif face as before.
void substituteDesignFamily()
{
    QFont::insertSubstitutions(QString::fromLatin1(kDesignFamily),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(substituteDesignFamily)

QFont designFont(double points, bool bold)
{
    QFont font(QString::fromLatin1(kDesignFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
