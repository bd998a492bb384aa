#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ReadingsGrid;

// Lines as the measuring unit sends them, each ended by CR LF.
QByteArray lines(const QList<QByteArray> &texts);
QByteArray lines(const QList<int> &counts);

// What a plotter shows for a count, in its reading label and in the table.
QString shown(int count, bool single);

// The data cells in the order a run fills them, up to the last one written: a skipped cell shows
// as an empty text.
QStringList cellsInFillOrder(ReadingsGrid &grid);
// The data cells that hold a text, wherever they are.
int filledCells(ReadingsGrid &grid);
