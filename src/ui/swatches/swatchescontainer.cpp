// Placeholder until the swatch panel lands.
#include "swatchescontainer.h"

SwatchesContainer::SwatchesContainer(std::function<void()> updateExample, QWidget *parent)
    : QWidget(parent)
    , updateExample(std::move(updateExample))
{
    setFixedSize(230, 434);
}

void SwatchesContainer::update()
{
    QWidget::update();
}

void SwatchesContainer::swatchClicked(const QString &) {}

void SwatchesContainer::refreshFonts() {}
