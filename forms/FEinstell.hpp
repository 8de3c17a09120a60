#pragma once

// The datum-shift parameter dialog: shows the seven parameters in force, fills them from one
// of four regional presets, lets the user choose the shift grid instead, and on acceptance
// saves the parameters and the method and gives them as the new settings in force.

#include <QDialog>
#include <QPointer>
#include <array>
#include <string>

#include "settings/Settings.hpp"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Forms {

class NumberBox;

class FEinstell : public QDialog {
    Q_OBJECT

  public:
    /// Builds the dialog from its layout and loads it (Form_Load) with `inForce`. `owner` is
    /// the conversion window that opens it; the dialog is modal to the whole program and shown
    /// centred over its owner.
    FEinstell(const Settings::InForce& inForce, QWidget* owner);

    /// The load event: fills the seven boxes from the parameters in force and chooses the
    /// method in force.
    void Form_Load();

    /// After the acceptance: the settings to put in force, the accepted parameters and method
    /// (marked unsaved when their save failed); before it, the settings the dialog started
    /// from.
    [[nodiscard]] const Settings::InForce& Accepted() const { return settings_; }

    // The controls, indexed as in the layout.
    /// 0 accept (the default button), 1–4 presets, 5 the program's defaults, 9 cancel; 6–8
    /// unused. The preset whose seven values the boxes hold is shown pressed.
    std::array<QPushButton*, 10> cmd{};
    std::array<NumberBox*, 7> Text1{};  ///< dx, dy, dz, dm, rotx, roty, rotz
    std::array<QLabel*, 7> Label1{};    ///< captions of Text1
    QLabel* Label2{};                   ///< the heading "Gebiet" of the presets
    QLabel* Label3{};                   ///< the heading "Methode" of the method choice
    /// The method: 0 seven parameters, 1 the grid of GridBox, 2 the official transformation per
    /// point.
    std::array<QRadioButton*, 3> Option1{};
    /// The grids offered for option 1 (see Core::OfferedGrids), the one in force chosen; each
    /// entry's data is the name GPS.ini keeps.
    QComboBox* GridBox{};
    /// The state, beside the official method (see StateItems).
    QComboBox* StateBox{};

  public slots:
    /// The buttons: 0 reads all seven boxes (a decimal comma as in the windows), puts them in
    /// force, saves them and closes (a box that holds no number is reported, gets the focus
    /// with its text selected, and nothing is stored); 1 to 4 fill the boxes from a preset, 5
    /// from the program's defaults; 9 closes without storing. An error is reported with the
    /// location "ini".
    void Cmd_Click(int index);

    /// The method choice: the grid (1) and the official method (2) disable the seven boxes and
    /// the presets, the seven parameters (0) enable them; the title names the method chosen.
    /// Nothing is stored until the acceptance.
    void Option1_Click(int index);

    /// Closes the dialog and gives the focus back to the owner's input box it came from, so
    /// that Enter computes again.
    void done(int result) override;

  private:
    void BuildLayout();
    void BuildPresetButtons();
    void BuildParameterBoxes();
    void BuildMethodChoice();
    void SetTabOrder();
    void ConnectActions();
    void MarkPreset();
    void FitTitle();

    Settings::InForce settings_;
    [[nodiscard]] std::string ChosenGrid() const;
    QPointer<QWidget> returnFocus_;
};

}  // namespace Forms
