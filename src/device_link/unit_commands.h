#pragma once

#include <QString>

// The measuring unit's commands. Each ends with a carriage return, which the unit takes as the
// end of a command.
inline constexpr char kStartCommandPrefix[] = "Go";
inline constexpr char kTenMinutePlotSuffix[] = "1";
inline constexpr char kTwentyMinutePlotSuffix[] = "2";
inline constexpr char kCommandEnd[] = "\r";
inline constexpr char kStopCommand[] = "Stop\r";

// The start command for a plot-time suffix ("1" or "2").
inline QString startCommand(const QString &plotTimeSuffix)
{
    return QLatin1String(kStartCommandPrefix) + plotTimeSuffix + QLatin1String(kCommandEnd);
}
