#pragma once

#include <QImage>
#include <QMutex>
#include <QWidget>

// Draws the player's current picture scaled to fit, aspect kept and centred,
// on black.
class RPPlayerView : public QWidget {
 public:
  explicit RPPlayerView(QWidget *parent = nullptr);

  // displayWidth is the picture's width as shown (corrected by its sample
  // aspect ratio); the height is its number of lines.
  void setPicture(const QImage &image, double displayWidth);
  QImage picture() const;

  // The rectangle a picture of w by h takes in a view of W by H.
  static QRectF fitRect(double w, double h, double W, double H);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  mutable QMutex mutex_;
  QImage image_;
  double displayWidth_ = 0;
};
