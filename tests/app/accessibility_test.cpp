// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <memory>

namespace {

// One control in a window, with a click counter.
struct PressCase {
  const char* name;
  // QML text that takes the place of %1 in kWindow. It must set objectName to "target", which the
  // test searches for, and count its clicks in clicks.
  const char* control;
  // The name a screen reader must get. It comes from the control's text, from Accessible.name,
  // from the content's name or, for BackArrow, from the control itself.
  const char* expectedName;
};

const QByteArray kWindow = R"(
import QtQuick
import QtQuick.Controls
import Vexalo
ApplicationWindow {
    width: 600; height: 400; visible: true
    property int clicks: 0
    %1
}
)";

// Failures name the case.
void PrintTo(const PressCase& pressCase, std::ostream* out) { *out << pressCase.name; }

}  // namespace

// Adds nothing to the base class; it ties the parameterized test to its PressCase values.
class PressActionTest : public ::testing::TestWithParam<PressCase> {};

// What a screen reader does with a button: it reads its name and asks for its
// press action, which must do what a click does, once.
TEST_P(PressActionTest, PressActionClicksOnce) {
  const PressCase& param = GetParam();
  QQmlEngine engine;
  // Lets "import Vexalo" in kWindow find the module among the embedded resources.
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(QString::fromUtf8(kWindow).arg(QString::fromUtf8(param.control)).toUtf8(),
                    QUrl(QStringLiteral("qrc:/press_action_test.qml")));
  // Declared after the engine and the component, so the window is destroyed before both.
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  // As when a screen reader starts: the controls make themselves accessible.
  QAccessible::setActive(true);

  auto* target = root->findChild<QQuickItem*>(QStringLiteral("target"));
  ASSERT_TRUE(target);
  // Qt's accessibility cache owns the interface, so the test must not delete it.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(target);
  ASSERT_TRUE(iface);
  EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(param.expectedName));
  ASSERT_TRUE(iface->actionInterface());
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The count must be exactly 1: 0 means the press action never reached onClicked, 2 means that it
  // ran the click twice.
  EXPECT_EQ(root->property("clicks").toInt(), 1);
  // The flag belongs to the whole process, so it is switched off again for the tests that follow.
  QAccessible::setActive(false);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PressActionTest,
    ::testing::Values(
        PressCase{"DefaultButton",
                  R"(DefaultButton { objectName: "target"; text: "Open Settings"; onClicked: clicks++ })",
                  "Open Settings"},
        PressCase{"OutlinedButton",
                  R"(OutlinedButton { objectName: "target"; text: "Non-Muslim"; onClicked: clicks++ })",
                  "Non-Muslim"},
        PressCase{"IconButton",
                  R"(IconButton { objectName: "target"; iconName: "share.svg"; Accessible.name: "Share"; onClicked: clicks++ })",
                  "Share"},
        PressCase{"ContentCard",
                  R"(ItemVerticalCard { objectName: "target"; content: ({ id: 1, content_type: "books", name: "Prayer", name_ar: "", image: null }); onClicked: clicks++ })",
                  "Prayer"},
        PressCase{"BackArrow",
                  R"(BackArrow { objectName: "target"; onClicked: clicks++ })",
                  "Back"}),
    [](const ::testing::TestParamInfo<PressCase>& info) {
      // gtest accepts only letters, digits and underscores in these names, so a name such as "Back
      // Arrow" would become "Back_Arrow". The cast keeps isalnum defined for bytes above 127.
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The first start's choice, which a screen reader user must be able to make.
TEST(PressAction, WelcomeDialogLiteVersion) {
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  QQmlComponent component(&engine);
  component.setData(QString::fromUtf8(kWindow)
                        .arg(QStringLiteral(
                            "WelcomeDialog { objectName: \"welcome\"; visible: true; "
                            "onLiteVersionClicked: clicks++ }"))
                        .toUtf8(),
                    QUrl(QStringLiteral("qrc:/press_action_welcome.qml")));
  std::unique_ptr<QObject> root(component.create());
  ASSERT_TRUE(root) << component.errorString().toStdString();
  QAccessible::setActive(true);

  // The dialog's buttons live in the window's overlay.
  auto* window = qobject_cast<QQuickWindow*>(root.get());
  ASSERT_TRUE(window);
  QQuickItem* lite = nullptr;
  // A std::function, because the lambda has to call itself by name. The walk goes on after a
  // match, so with several matches the last one visited is kept.
  std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
    // Both conditions are needed: the object name alone does not tell which of the dialog's
    // choices a button stands for, so its text decides.
    if (item->objectName() == QStringLiteral("actionButton") &&
        item->property("text").toString() == QStringLiteral("Lite Version"))
      lite = item;
    for (QQuickItem* child : item->childItems()) find(child);
  };
  // The walk has to start high enough to take in the overlay: at the content item's parent if it
  // has one, otherwise at the content item itself.
  find(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem());
  ASSERT_TRUE(lite);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(lite);
  ASSERT_TRUE(iface);
  EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Lite Version"));
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(root->property("clicks").toInt(), 1);
  QAccessible::setActive(false);
}
