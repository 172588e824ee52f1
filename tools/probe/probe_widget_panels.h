#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// The crop overlay over a picture ("crop"), or the overlay and the edit
// panels on tabs ("panels"), built into the window on real items of one edit
// context that prints every change code it is told. `ready` prints where the
// overlay and its handles are on the screen. The result owns the items.
std::unique_ptr<QObject> probeBuildEditPanels(QWidget &window, const QString &kind, const QImage &frame,
                                              std::function<void()> &ready);

// The fitted rectangle of a picture in a view, as the editor fits it, and its scale.
QRectF probeFitRect(QSizeF picture, QSizeF view, double &scale);
