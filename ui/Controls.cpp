#include "ui/Controls.h"

#include "ui/TypedPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) {
    auto* Label = new QLabel(Text, Parent);
    Label->setObjectName(Name);
    Label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return Label;
}

QComboBox* MakeChoiceBox(QWidget* Parent, const char* Name) {
    auto* Box = new QComboBox(Parent);
    Box->setObjectName(Name);
    Box->setEditable(false);
    return Box;
}

QPushButton* MakeButton(QWidget* Parent, const char* Name, const char* Text) {
    auto* Button = new QPushButton(Text, Parent);
    Button->setObjectName(Name);
    Button->setAutoDefault(false);
    return Button;
}

QLineEdit* MakePathBox(QWidget* Parent, const char* Name) {
    auto* Edit = new QLineEdit(Parent);
    Edit->setObjectName(Name);
    QObject::connect(Edit, &QLineEdit::editingFinished, Edit, [Edit] {
        QString Clean = CleanTypedPath(Edit->text());
        if (Clean != Edit->text())
            Edit->setText(Clean);
    });
    return Edit;
}

QCheckBox* MakeCheckBox(QWidget* Parent, const char* Name, const char* Text) {
    auto* Box = new QCheckBox(Text, Parent);
    Box->setObjectName(Name);
    return Box;
}

QRect FitText(QWidget* Control, QRect Place) {
    Place.setWidth(std::max(Place.width(), Control->sizeHint().width()));
    return Place;
}
