// A dialog of three objects (a d_resource named t_dlg holding the page
// main, which holds one control) and its three windows on the fake back
// end, each window carrying its object's key.
#pragma once
#include <gtest/gtest.h>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "w/uifake.h"

struct FakeDialog {
  cls_key rck = CLS_NULL, dck = CLS_NULL, cck = CLS_NULL;
  UiId hr = 0, hp = 0, hc = 0;

  // Installs the fake back end; the control is an instance of ctlclass.
  void build(const char *ctlclass, const char *ctlname) {
    ui_fake_install(false);
    UiFake &f = ui_fake();
    ASSERT_EQ(cls_new_named(&rck, "t_dlg", "d_resource", true), 0);
    (void)cls_deref(&rck, nullptr, nullptr, nullptr);
    ASSERT_EQ(cls_setmember_object(rck, "main", "d_dialog", &dck), 0);
    ASSERT_EQ(cls_setmember_object(dck, ctlname, ctlclass, &cck), 0);
    hr = f.add_window("dialog");
    hp = f.add_window("page", hr);
    hc = f.add_window("control", hp);
    f.windows[hr].data = rck;
    f.windows[hp].data = dck;
    f.windows[hc].data = cck;
  }
};
