#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Builds the watermark overlay over the picture at framePath and the Watermark
// panel in window; the returned object keeps them and their item. On a bad
// picture: null, with the reason in error.
std::unique_ptr<QObject> setupWatermarkProbe(QWidget &window, const QString &framePath, QString *error,
                                             std::function<void()> *ready);
