#pragma once

// The second conversion window: WGS84 latitude, longitude and ellipsoidal height to
// Gauss-Krüger easting and northing and the height above the Bessel ellipsoid, in zone 3
// unless the user picks another zone.

#include <optional>

#include "ConversionWindow.hpp"

class QActionGroup;
class QMenu;

namespace Forms {

class GPS2GK final : public ConversionWindow {
    Q_OBJECT

  public:
    /// Builds the window from its layout and loads it (Form_Load); the caller shows it. It
    /// starts in the zone last picked in its menu, as GPS.ini keeps it, or else in zone 3.
    explicit GPS2GK(Settings::InForce& settings, QWidget* parent = nullptr);

    /// Opens the window GPS2GK, or brings the open one to the front (see
    /// OpenConversionWindow).
    static GPS2GK* Open(Settings::InForce& settings, const QWidget* from = nullptr);

    /// Opens the window beside `from` (see Open) with `from`'s fresh result (latitude,
    /// longitude, height) in its boxes, converted at once; without a fresh result, as Open does.
    static GPS2GK* OpenWithResultOf(const ConversionWindow& from);

    /// The zone of the results: 2 to 5, or std::nullopt for the zone whose central meridian
    /// lies nearest to each point's Bessel longitude.
    [[nodiscard]] std::optional<int> Zone() const { return zone_; }

    /// Picks the zone: ticks it in the menu, names it in the title when it is not 3, and
    /// greys results computed in another zone. The menu also keeps the zone in GPS.ini.
    void SetZone(std::optional<int> zone);

    QMenu* MenuZone{};                       ///< "Meridianstreifen" in the window's context menu
    std::array<QAction*, 5> MenuZoneItem{};  ///< zones 2, 3, 4, 5 and "automatisch"
    QAction* MenuUtmWindow{};  ///< context menu and Ctrl+U: the UTM window with the result

    [[nodiscard]] Convert::Direction FileDirection() const override {
        return Convert::Direction::WgsToGk;
    }

  protected:
    /// Latitude and longitude (degrees) and height (metres) to easting, northing and height
    /// (metres, 9 places and 3 decimals each), with the typed latitude and longitude for the
    /// map and the hint for a result outside the DHDN area.
    [[nodiscard]] ComputedPoint ComputePoint(const std::array<double, 3>& inputs) const override;

    /// The latitude's box for a latitude beyond ±90°, the longitude's for a longitude beyond
    /// ±180°.
    [[nodiscard]] NumberBox* BoxOfError(std::int32_t number) const override;

    /// "Streifen N" or "Streifen automatisch" when the zone is not 3.
    [[nodiscard]] QStringList TitleNotes() const override;

  private:
    std::optional<int> zone_ = 3;
};

}  // namespace Forms
