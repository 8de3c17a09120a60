#include "Korvan.hpp"

#include "GPS2GK.hpp"
#include "GridMethod.hpp"
#include "NumberBox.hpp"
#include "UtmWindow.hpp"
#include "WindowTools.hpp"
#include "settings/NumberText.hpp"

namespace Forms {

namespace {

// clang-format off
const ConversionLayout kLayout{
    "Korvan", 5445, 2145, true,
    {{
        // caption       caption place           start text      box place               reading
        {"Y-GK (m)",     {825, 180, 675, 315},   "3564087.91",   {1740, 120, 1335, 285}, TextRules::StrictTextToNumber},
        {"X-GK (m)",     {825, 480, 675, 255},   "5993949.046",  {1755, 450, 1335, 285}, TextRules::StrictTextToNumber},
        {"Z-GK (m)",     {825, 810, 675, 255},   "28.59",        {1755, 780, 1335, 285}, TextRules::StrictTextToNumber},
    }},
    {{
        // caption          caption place           label place              degrees
        {"Breite (grad)",   {645, 1170, 1065, 195}, {1785, 1125, 1845, 285}, true},
        {"Länge (grad)",    {645, 1500, 1035, 195}, {1785, 1455, 1845, 285}, true},
        {"Höhe (m)",        {645, 1845, 795, 195},  {1785, 1785, 1845, 285}, false},
    }},
    "WGS84 → GK …", [](ConversionWindow& from) { GPS2GK::OpenWithResultOf(from); },
};
// clang-format on

}  // namespace

Korvan::Korvan(Settings::InForce& settings, QWidget* parent)
    : ConversionWindow(kLayout, settings, parent) {
    // The point typed, as it stands: the UTM window reads and converts it.
    MenuUtmWindow =
        AddWindowEntry(QStringLiteral("GK → UTM …"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
            UtmWindow::OpenWith({Text1[0]->text(), Text1[1]->text(), Text1[2]->text()}, *this);
        });
}

Korvan* Korvan::Open(Settings::InForce& settings, const QWidget* from) {
    return OpenConversionWindow<Korvan>(settings, from);
}

ComputedPoint Korvan::ComputePoint(const std::array<double, 3>& inputs) const {
    const Core::Conversion conversion =
        ConversionInForce(SettingsInForce(), Core::System::GaussKrueger, Core::System::Geographic);
    Core::GridCache grids;
    Core::Route route;
    const Core::Point out = Core::ConvertPoint(conversion, inputs, grids, route);
    return {
        Core::FixedTexts(conversion.to, out), std::array<double, 2>{out[0], out[1]},
        WithStateHint(PlausibilityHint(Core::GaussKruegerPlausibility(inputs[0], inputs[1]), true),
                      conversion, route),
        route.from};
}

}  // namespace Forms
