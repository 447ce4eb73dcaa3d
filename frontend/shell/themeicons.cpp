#include "frontend/shell/themeicons.h"

#include <QStringList>

namespace {

// The theme the packages install, and where they install it.
constexpr const char *BUNDLED_THEME = "Adwaita";
constexpr const char *THEME_ROOT = "/usr/share/icons";

void use_bundled_theme() {
  static bool done = false;
  if (done) return;
  done = true;
  QStringList paths = QIcon::themeSearchPaths();
  if (!paths.contains(THEME_ROOT)) {
    paths.append(THEME_ROOT);
    QIcon::setThemeSearchPaths(paths);
  }
  QIcon::setFallbackThemeName(BUNDLED_THEME);
  // Without a desktop the toolkit names no theme of its own (or only the
  // bare hicolor one), whose pictures these names are not among.
  const QString current = QIcon::themeName();
  if (current.isEmpty() || current == "hicolor") QIcon::setThemeName(BUNDLED_THEME);
}

}  // namespace

QIcon theme_icon(const char *name) {
  use_bundled_theme();
  return QIcon::fromTheme(QString::fromLatin1(name));
}
