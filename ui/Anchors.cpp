/*
 * Each Apply starts from the designed rectangles, not from the current geometry, so repeated
 * resizing adds up no drift.
 */
#include "ui/Anchors.h"

#include <QWidget>

void TAnchors::Add(QWidget* Control, QRect Place, unsigned Follows) {
    FEntries.push_back({Control, Place, Follows});
    Control->setGeometry(Place.translated(0, FTop));
}

void TAnchors::Apply(QSize ClientSize) const {
    QSize Growth = ClientSize - FDesignSize - QSize(0, FTop);
    for (const TEntry& Entry : FEntries)
        Entry.Control->setGeometry(Fit(Entry.Place, Entry.Follows, Growth).translated(0, FTop));
}

QRect TAnchors::Fit(QRect Place, unsigned Follows, QSize Growth) {
    // With a growth of 100, a control following left and right gets 100 wider; one following only
    // right moves by 100.
    if (Follows & EdgeRight) {
        if (Follows & EdgeLeft)
            Place.setWidth(Place.width() + Growth.width());
        else
            Place.translate(Growth.width(), 0);
    }
    if (Follows & EdgeBottom) {
        if (Follows & EdgeTop)
            Place.setHeight(Place.height() + Growth.height());
        else
            Place.translate(0, Growth.height());
    }
    return Place;
}
