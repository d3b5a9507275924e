/*
 * Maps each home tile style to its fixed look and lists the styles by walking the enum's values.
 * itemModel() builds a fresh model through make() on each call, so callers can change their copy
 * freely. The index is not a unique key: several styles share one, such as 10 for lsjl and czsm.
 */
#include "core/HomeItemStyle.h"

namespace {

// Leaves subtileStr empty. The titles are decoded as UTF-8, so the literals must be compiled in
// that encoding.
HomeItemModel make(const char *title, const char *image, int index, const char *background = "") {
    HomeItemModel m;
    m.titleStr = QString::fromUtf8(title);
    m.imageStr = QString::fromUtf8(image);
    m.index = index;
    m.bgImgStr = QString::fromUtf8(background);
    return m;
}

} // namespace

HomeItemModel itemModel(HomeItemStyle style) {
    switch (style) {
    case HomeItemStyle::cjtc:
        return make("超精同传", "home_cjtc", 0);
    case HomeItemStyle::wbfy:
        return make("文本翻译", "home_wbfy", 8);
    case HomeItemStyle::lxkf:
        return make("联系客服", "home_lxkf", 0, "lxkf_bg");
    case HomeItemStyle::yjfk:
        return make("意见反馈", "me_yjfk1", 13);
    case HomeItemStyle::tscy:
        return make("同声传译", "home_tscy", 0, "tscy_bg");
    case HomeItemStyle::yyssfy:
        return make("应用实时翻译(耳机)", "home_yyssfy", 1);
    case HomeItemStyle::yythtc:
        return make("语音通话同传", "home_yythtc", 2);
    case HomeItemStyle::rgfy:
        return make("人工翻译", "home_rgfy", 3);
    case HomeItemStyle::sptc:
        return make("视频同传", "home_sptc", 4);
    case HomeItemStyle::dhfy:
        return make("电话翻译", "home_dhfy", 5);
    case HomeItemStyle::tpfy:
        return make("图片翻译(免费)", "home_tpfy", 6, "tpfy_bg");
    case HomeItemStyle::wdfy:
        return make("文档翻译", "home_wdfy", 7, "wdfy_bg");
    case HomeItemStyle::lsjl:
        return make("历史记录", "home_lsjl", 10);
    case HomeItemStyle::pmssfy:
        return make("屏幕实时翻译", "home_pmssfy", 9, "pmssfy_bg");
    case HomeItemStyle::ejfy:
        return make("耳机翻译", "home_yyssfy", 14);
    case HomeItemStyle::czsm:
        return make("操作说明", "home_czsm", 10);
    case HomeItemStyle::fxrj:
        return make("分享软件", "me_fxrj", 5);
    case HomeItemStyle::swhz:
        return make("商务合作", "me_swhz", 7);
    case HomeItemStyle::yysb:
        return make("语音识别", "home_yythtc", 13);
    case HomeItemStyle::spzmsc:
        return make("视频字幕生成", "home_spzm", 11, "spzm_bg");
    case HomeItemStyle::zbfy:
        return make("直播翻译", "home_zbfy", 12, "zbfy_bg");
    case HomeItemStyle::zxzh:
        return make("注销账号", "me_zxzh", 9);
    case HomeItemStyle::aims:
        return make("面试翻译", "home_msfy", 15);
    case HomeItemStyle::hyfy:
        return make("会议翻译", "home_hyfy", 16);
    }
    // Reached only by a value that matches no case; the model then has neither title nor icon.
    // Leaving out a default label lets compilers warn about an unhandled style.
    return {};
}

QList<HomeItemStyle> allHomeItemStyles() {
    QList<HomeItemStyle> all;
    // Relies on consecutive enumerator values with cjtc lowest and hyfy highest. A style added
    // after hyfy is left out until this bound moves.
    for (int i = int(HomeItemStyle::cjtc); i <= int(HomeItemStyle::hyfy); ++i)
        all.append(HomeItemStyle(i));
    return all;
}
