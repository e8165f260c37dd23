#pragma once

#include "qn/utils/QNFunctions.h"

#include <QColor>
#include <QComboBox>

#include <functional>
#include <optional>

// A drop-down list of named colours, each with a swatch, with optional
// entries for clNone, clDefault and a custom colour chosen in the colour
// dialog ("Personalizada...", always first). With cbPrettyNames the list
// reads Portuguese names ("Azul") instead of the colours' own ("clBlue").
class TQNCustomColorBox : public QComboBox
{
    Q_OBJECT

public:
    using ColorValue = QNFunctions::ColorValue;

    enum TQNColorBoxStyles {
        cbStandardColors = 0x01,
        cbExtendedColors = 0x02,
        cbSystemColors = 0x04,
        cbIncludeNone = 0x08,
        cbIncludeDefault = 0x10,
        cbCustomColor = 0x20,
        cbPrettyNames = 0x40,
    };
    Q_DECLARE_FLAGS(TQNColorBoxStyle, TQNColorBoxStyles)
    Q_FLAG(TQNColorBoxStyle)

    // No colour chosen.
    static constexpr ColorValue NoColor = 0xFF000000u;

    explicit TQNCustomColorBox(QWidget *parent = nullptr);

    TQNColorBoxStyle style() const { return m_style; }
    // Refills the list; the box is enabled only with some colours to list.
    void setStyle(TQNColorBoxStyle style);

    // The chosen colour; NoColor when none is chosen.
    ColorValue selected() const;
    // Chooses the first named item of that colour; a colour no item has goes
    // into the custom entry under cbCustomColor.
    void setSelected(ColorValue color);

    ColorValue defaultColorColor() const { return m_defaultColorColor; }
    void setDefaultColorColor(ColorValue color);
    ColorValue noneColorColor() const { return m_noneColorColor; }
    void setNoneColorColor(ColorValue color);

    ColorValue GetColor(int index) const;
    QString GetColorName(int index) const;

    // The colour dialog: the initial colour in, the accepted colour out or
    // nothing when cancelled. QColorDialog unless replaced (tests).
    using ColorDialog = std::function<std::optional<QColor>(const QColor &initial)>;
    void setColorDialog(ColorDialog dialog) { m_colorDialog = std::move(dialog); }

    // Asks for the custom entry's colour; true when the user accepted.
    virtual bool ChooseCustomColor();

signals:
    // The user chose a colour (OnSelect).
    void colorSelected();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hidePopup() override;

private:
    void populateList();
    void setItemColor(int index, ColorValue color);
    void userActivated(int index);
    bool hasCustomEntry() const { return m_style.testFlag(cbCustomColor) && count() > 0; }

    TQNColorBoxStyle m_style = { cbStandardColors, cbExtendedColors, cbSystemColors };
    ColorValue m_selected = 0; // clBlack
    ColorValue m_defaultColorColor = 0;
    ColorValue m_noneColorColor = 0;
    bool m_listSelected = false;
    int m_lastIndex = -1;
    ColorDialog m_colorDialog;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TQNCustomColorBox::TQNColorBoxStyle)

// The colour combo box placed on forms.
class TQNColorComboBox : public TQNCustomColorBox
{
    Q_OBJECT
    Q_PROPERTY(TQNColorBoxStyle Style READ style WRITE setStyle)
    Q_PROPERTY(quint32 Selected READ selected WRITE setSelected)
    Q_PROPERTY(quint32 DefaultColorColor READ defaultColorColor WRITE setDefaultColorColor)
    Q_PROPERTY(quint32 NoneColorColor READ noneColorColor WRITE setNoneColorColor)

public:
    using TQNCustomColorBox::TQNCustomColorBox;
};
