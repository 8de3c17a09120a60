#pragma once

// The third conversion window: Gauss-Krüger (DHDN) easting, northing and height to ETRS89/UTM
// easting, northing and height, or back (its context menu switches the direction). The UTM
// zone of the results is the zone of each point's longitude unless the user picks 32 or 33;
// the Gauss-Krüger results lie in the zone nearest to each point.

#include <optional>

#include "ConversionWindow.hpp"

class QActionGroup;
class QMenu;

namespace Forms {

class UtmWindow final : public ConversionWindow {
    Q_OBJECT

  public:
    /// Builds the window in the direction Gauss-Krüger → UTM and loads it (Form_Load); the
    /// caller shows it.
    explicit UtmWindow(Settings::InForce& settings, QWidget* parent = nullptr);

    /// Opens the window UTM, or brings the open one to the front (see OpenConversionWindow).
    static UtmWindow* Open(Settings::InForce& settings, const QWidget* from = nullptr);

    /// Opens the window in the direction Gauss-Krüger → UTM with `point` (easting, northing,
    /// height as typed or shown) in its boxes and converts it at once.
    static UtmWindow* OpenWith(const std::array<QString, 3>& point, const ConversionWindow& from);

    /// Whether the window converts UTM to Gauss-Krüger.
    [[nodiscard]] bool FromUtm() const { return fromUtm_; }

    /// Switches the direction: the captions follow it, the menu ticks it, and a result that is
    /// fresh becomes the input, converted at once, so that the point stays the same point.
    void SetFromUtm(bool fromUtm);

    /// The UTM zone: 32 or 33, or std::nullopt for the zone of each point's longitude (and 32
    /// for UTM input whose easting carries no zone number).
    [[nodiscard]] std::optional<int> UtmZone() const { return zone_; }
    /// Picks the zone and converts the point in the boxes at once (see RecomputeIfReadable).
    void SetUtmZone(std::optional<int> zone);

    /// Whether UTM eastings are written with the zone number in front (32 400000 → 32400000).
    [[nodiscard]] bool ZonePrefix() const { return prefix_; }
    /// Writes UTM eastings with or without the zone, converting the point in the boxes at once.
    void SetZonePrefix(bool prefix);

    std::array<QAction*, 2> MenuDirection{};  ///< "GK → UTM", "UTM → GK"
    QMenu* MenuZone{};                        ///< "UTM-Zone"
    std::array<QAction*, 3> MenuZoneItem{};   ///< 32, 33, "automatisch"
    QAction* MenuZonePrefix{};                ///< "Ostwert mit Zonenkennung"

  protected:
    /// The point to the other system, with the UTM point's latitude and longitude for the map
    /// and the hint for a Gauss-Krüger point outside Germany.
    [[nodiscard]] ComputedPoint ComputePoint(const std::array<double, 3>& inputs) const override;

    /// The direction, and the zone of the last result or the zone chosen.
    [[nodiscard]] QStringList TitleNotes() const override;

    /// Gauss-Krüger → UTM or back, as the window converts.
    [[nodiscard]] Convert::Direction FileDirection() const override;

    /// Names the zone of the new result in the title.
    void ResultsShown() override;

    /// The height captions of the direction in force.
    [[nodiscard]] std::array<QString, 2> HeightCaptions() const override;

  private:
    void ShowCaptions();

    bool fromUtm_ = false;
    std::optional<int> zone_;
    bool prefix_ = false;
    mutable int lastZone_ = 0;  // the UTM zone of the last result shown, 0 for none
};

}  // namespace Forms
