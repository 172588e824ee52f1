/*
 * Points the shared pop-up button at the editor's own picture folder.
 */
#include "RPPopUpButtonCell.h"

#include "RPImage.h"

namespace clipdesk {

RPPopUpButtonCell::RPPopUpButtonCell(QWidget *parent) : dwcommon::ZTPopUpButtonCell(parent) {}

QString RPPopUpButtonCell::imagesFolder() const {
  return RPImage::resourceFolder();
}

}  // namespace clipdesk
