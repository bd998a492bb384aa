#pragma once

#include <QString>

class QWidget;

// The program's message boxes: modal, one OK button, titled with the program's name.
enum class MsgIcon { None, Critical, Warning };

inline constexpr char kMessageTitle[] = "Ambrel";

void MsgBox(QWidget *parent, const QString &text, MsgIcon icon = MsgIcon::None);
