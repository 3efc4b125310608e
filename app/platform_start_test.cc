#include "app/platform_start.h"

#include <gtest/gtest.h>

namespace {

DisplayChoice Choice(std::string platform, std::string x11_display = "",
                     std::string wayland_display = "", std::string session_type = "") {
  return {platform, x11_display, wayland_display, session_type};
}

constexpr const char* kNoDisplay =
    "No se puede abrir la pantalla: no hay ninguna (DISPLAY no está definida).";

TEST(NoDisplayMessage, RefusesOnlyWhereQtWouldFindNoDisplayToOpen) {
  const struct {
    const char* name;
    DisplayChoice choice;
    bool refused;
  } cases[] = {
      {"nothing named", Choice(""), true},
      {"X11 named, no display", Choice("xcb"), true},
      {"X11 with options, no display", Choice("xcb:nograb"), true},
      {"an X11 session without DISPLAY", Choice("", "", "", "x11"), true},
      {"DISPLAY", Choice("", ":0"), false},
      {"WAYLAND_DISPLAY", Choice("", "", "wayland-0"), false},
      {"a Wayland session", Choice("", "", "", "wayland"), false},
      {"Wayland named", Choice("wayland"), false},
      {"Wayland, then X11", Choice("wayland;xcb"), false},
      {"no screen needed", Choice("offscreen"), false},
      {"a platform Qt may not have", Choice("inexistente"), false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> message = NoDisplayMessage(c.choice);
    EXPECT_EQ(message.has_value(), c.refused) << c.name;
    if (message) {
      EXPECT_EQ(*message, kNoDisplay) << c.name;
    }
  }
}

TEST(DisplayFailedMessage, NamesTheWindowSystemAndTheDisplayQtFailedOn) {
  const std::string start =
      "No se puede abrir la pantalla: Qt no ha podido iniciar el sistema de ventanas ";
  const struct {
    DisplayChoice choice;
    const char* rest;
  } cases[] = {
      {Choice("", ":7"), "«xcb» con la pantalla «:7»."},
      {Choice("xcb", "", "wayland-0"), "«xcb» (DISPLAY no está definida)."},
      {Choice("wayland", ":7", "wayland-1"), "«wayland» con la pantalla «wayland-1»."},
      {Choice("wayland-egl"), "«wayland-egl» (WAYLAND_DISPLAY no está definida)."},
      {Choice("", "", "", "wayland"), "«xcb» (DISPLAY no está definida)."},
      {Choice("inexistente"), "«inexistente»."},
      {Choice("in\x1B[2Jexistente", "\n:7"), "«in?[2Jexistente»."},
      {Choice("xcb", "\n:7"), "«xcb» con la pantalla «?:7»."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayFailedMessage(c.choice), start + c.rest) << c.choice.platform;
  }
}

TEST(QtArguments, PassesTheProgramsNameAndQtsOptionsAlone) {
  QtArguments arguments("rectangulos", {"-style", "fusion"});
  ASSERT_EQ(arguments.argc(), 3);
  EXPECT_STREQ(arguments.argv()[0], "rectangulos");
  EXPECT_STREQ(arguments.argv()[1], "-style");
  EXPECT_STREQ(arguments.argv()[2], "fusion");
  EXPECT_EQ(arguments.argv()[3], nullptr);
}

}  // namespace
