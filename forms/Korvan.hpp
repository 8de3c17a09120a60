#pragma once

// The start window: Gauss-Krüger easting, northing and Bessel height to WGS84 latitude,
// longitude and ellipsoidal height.

#include "ConversionWindow.hpp"

namespace Forms {

class Korvan final : public ConversionWindow {
    Q_OBJECT

  public:
    /// Builds the window from its layout and loads it (Form_Load); the caller shows it.
    explicit Korvan(Settings::InForce& settings, QWidget* parent = nullptr);

    /// Opens the window Korvan, or brings the open one to the front (see
    /// OpenConversionWindow).
    static Korvan* Open(Settings::InForce& settings, const QWidget* from = nullptr);

    QAction* MenuUtmWindow{};  ///< context menu and Ctrl+U: the UTM window with this point

    /// The start window is the program: closing it closes GPS2GK, UTM and every dialog too, so
    /// that no window is left running unseen behind it.
    [[nodiscard]] bool ClosesTheProgram() const override { return true; }

  protected:
    /// Easting, northing and height (metres) to latitude and longitude (degrees, 10 decimals)
    /// and height (metres, 3 decimals), with the result's latitude and longitude for the map
    /// and the hint for a typed point outside the DHDN area.
    [[nodiscard]] ComputedPoint ComputePoint(const std::array<double, 3>& inputs) const override;
};

}  // namespace Forms
