#pragma once

#include <memory>

// Makes a Designer form's Ui object and sets it up on its widget, for a member initialiser:
// m_ui(montarUi<Ui::TFX>(*this)).
template<typename Ui, typename Widget>
std::unique_ptr<Ui> montarUi(Widget &widget)
{
    auto ui = std::make_unique<Ui>();
    ui->setupUi(&widget);
    return ui;
}
