#include "menu/minutes_dialog.h"

#include "platform/closure.h"
#include "platform/strings.h"
#include "platform/toolkit.h"
#include "scroller/anchor.h"
#include "scroller/notice.h"
#include "scroller/state.h"

namespace tv {
namespace {

constexpr int32_t maximumMinutes = 180;

int32_t clampMinutes(int32_t typed) {
    if (typed <= 0) return 0;
    return typed >= maximumMinutes ? maximumMinutes : typed;
}

void configureField(const NoCapture&, id field) {
    setKeyboardType(field, numberPadKeyboard);
    setPlaceholder(field, string("🇨🇳Quenlo"));
    setText(field, format(string("%d"), autoDisableMinutes));
}

// Holds the dialog's text field rather than the dialog: the dialog holds this
// closure through its action, and holding the dialog back would keep both
// alive for good.
void acceptMinutes(const CapturedObject& field, id) {
    autoDisableMinutes = clampMinutes(intValue(text(field.object)));
    clearTimer(autoDisableTimer);
    id message = autoDisableMinutes != 0
                     ? format(string("自动停止定时设置为 %d 分钟"), autoDisableMinutes)
                     : string("自动停止定时已禁用");
    presentNotice(string("定时已更新"), message);
}

}  // namespace

void presentMinutesDialog() {
    id dialog = alertController(string("设置自动停止定时"), string("输入分钟数(0为禁用)"));
    auto configure = makeClosure<NoCapture, configureField>({});
    addTextField(dialog, configure.object());
    auto ok = makeClosure<CapturedObject, acceptMinutes>({firstObject(textFields(dialog))});
    addAction(dialog, alertAction(string("好的"), actionDefault, ok.object()));
    addAction(dialog, alertAction(string("取消"), actionCancel, nullptr));
    presentAnimated(topViewController(), dialog);
}

}  // namespace tv
