#pragma once

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// The window edges a control keeps its distance to when the window is resized.
enum TEdge : unsigned {
    EdgeLeft = 1,
    EdgeTop = 2,
    EdgeRight = 4,
    EdgeBottom = 8,
    EdgesTopLeft = EdgeLeft | EdgeTop,
    EdgesAll = EdgeLeft | EdgeTop | EdgeRight | EdgeBottom,
};

// Places controls at their designed rectangles and moves or stretches them
// with the edges they follow. A control that follows neither the left nor
// the right edge stays where it is horizontally; likewise vertically.
class TAnchors {
public:
    explicit TAnchors(QSize DesignSize) : FDesignSize(DesignSize) {}

    // The designed places start Top pixels down, below a menu bar.
    void SetTop(int Top) { FTop = Top; }
    int Top() const { return FTop; }

    void Add(QWidget* Control, QRect Place, unsigned Follows = EdgesTopLeft);
    void Apply(QSize ClientSize) const;

    // Where a control designed at Place lands in a window of ClientSize.
    static QRect Fit(QRect Place, unsigned Follows, QSize Growth);

private:
    struct TEntry {
        QWidget* Control;
        QRect Place;
        unsigned Follows;
    };
    QSize FDesignSize;
    int FTop = 0;
    std::vector<TEntry> FEntries;
};
