/*
 * Supplies the language names, the key lists that managers announce after a language change, and
 * the language menus. The names are constants built at program start; the lists are function-local
 * statics, built once on the first call, even with several threads, and handed out by reference
 * for the rest of the process. Both editor lists are derived from the application's list by
 * removing keys, so a key added there reaches them as well unless it is also named for removal.
 * The menus copy the name constants, so they must not be called from another file's static
 * initialisation, where those constants may still be empty.
 */
#include "ZTLocalizationKeys.h"

using namespace Qt::Literals::StringLiterals;

namespace dwcommon {

// Each name is written in its own language and also serves as a lookup value. The manager compares
// it exactly, case and accents included: "français" matches no row and is therefore stored as
// "en".
const QString ZTLanguageEnglish = u"English"_s;
const QString ZTLanguageJapanese = u"日本語"_s;
// The manager can map this name to "zh-Hans", but neither menu below offers it.
const QString ZTLanguageChinese = u"中文"_s;
const QString ZTLanguageFrench = u"Français"_s;
const QString ZTLanguageGerman = u"Deutsch"_s;
const QString ZTLanguageItalian = u"Italiano"_s;
const QString ZTLanguageSpanish = u"Español"_s;
const QString ZTLanguagePortuguese = u"Português"_s;

namespace {

// Answers the keys that are not in the removed list, in their original order: "a", "b", "c"
// without "b" gives "a", "c". The comparison is exact, and a removed key that does not occur in
// the list is passed over silently, so a misspelt entry simply leaves its key in place.
QStringList without(const QStringList &keys, const QStringList &removed) {
  QStringList result;
  for (const QString &key : keys)
    if (!removed.contains(key)) result.append(key);
  return result;
}

}  // namespace

// allKeyChange() walks such a list from front to back and emits one will/did pair for each entry,
// so a key entered twice would be announced twice. Leaving a key out does not stop it from being
// looked up; it only means that a language change sends no signal for it.
const QStringList &ZTApplicationLocalizationKeys() {
  // Each entry must equal the key in the string tables character for character, as in
  // "Edit_Rotate-L" with its hyphen. A key the table lacks is shown to the user as the key itself.
  static const QStringList keys = {
      u"AD_Add_Notice"_s,
      u"About_MoreInfo"_s,
      u"About_Version"_s,
      u"About_Copyright"_s,
      u"BurnProcessCtr_State"_s,
      u"BurnProcessCtr_Progress"_s,
      u"BurnProcessCtr_Title"_s,
      u"BurnProcessCtr_Menu"_s,
      u"BurnProcessCtr_cancel"_s,
      u"BurnProcessCtr_Creating"_s,
      u"BurnProcessCtr_Burning"_s,
      u"BurnViewCtrl_SP"_s,
      u"BurnViewCtrl_PR"_s,
      u"BurnViewCtrl_SL"_s,
      u"BurnViewCtrl_LP"_s,
      u"BurnViewCtrl_LL"_s,
      u"BurnViewCtrl_Settings"_s,
      u"BurnViewCtrl_Disc"_s,
      u"BurnViewCtrl_Folder"_s,
      u"BurnViewCtrl_ISO"_s,
      u"BurnViewCtrl_DVDName"_s,
      u"BurnViewCtrl_Standard"_s,
      u"BurnViewCtrl_Mode"_s,
      u"BurnViewCtrl_Burner"_s,
      u"BurnViewCtrl_Path"_s,
      u"BurnViewCtrl_Number"_s,
      u"BurnViewCtrl_Tip"_s,
      u"BurnViewCtrl_Burn"_s,
      u"BurnViewCtrl_Country"_s,
      u"BurnViewCtrl_Continue"_s,
      u"BurnViewCtrl_Cancel"_s,
      u"BurnViewCtrl_Available"_s,
      u"BurnViewCtrl_Download"_s,
      u"MusicSelectView_Note"_s,
      u"MusicSelectView_Music"_s,
      u"MusicSelectView_Volume"_s,
      u"MusicSelectView_FadeIn"_s,
      u"MusicSelectView_FadeOut"_s,
      u"MusicSelectView_NoMenu"_s,
      u"ProductInfo_detect"_s,
      u"ProductInfo_LoadSubtitles"_s,
      u"ProductInfo_maximum"_s,
      u"ProductInfo_loadTitles"_s,
      u"ProductInfo_BurnFailed"_s,
      u"ProductInfo_name"_s,
      u"ProductInfo_successfully"_s,
      u"ProductInfo_CreatedISO"_s,
      u"ProductInfo_FailedCreatedISO"_s,
      u"ProductInfo_CreatedMenu"_s,
      u"ProductInfo_convertMenu"_s,
      u"ProductInfo_convertTitle"_s,
      u"ProductInfo_driver"_s,
      u"ProductInfo_Folder"_s,
      u"ProductInfo_writable"_s,
      u"ProductInfo_Burned"_s,
      u"ProductInfo_Plugin"_s,
      u"AddProgressCtr_Loading"_s,
      u"TitlePreviewCtrl_Volume"_s,
      u"TitlePreviewCtrl_Stop"_s,
      u"TitlePreviewCtrl_Play"_s,
      u"TitlesViewCtrl_videos"_s,
      u"TitlesViewCtrl_disc"_s,
      u"TitlesViewCtrl_Quality"_s,
      u"TitlesViewCtrl_Standard"_s,
      u"SaveWnd_continue"_s,
      u"SaveWnd_changes"_s,
      u"SaveWnd_not"_s,
      u"SaveWnd_Save"_s,
      u"Delegate_Source"_s,
      u"Delegate_Menu"_s,
      u"Delegate_Preview"_s,
      u"Delegate_Burn"_s,
      u"Menu_About"_s,
      u"Menu_AboutTitle"_s,
      u"Menu_Check"_s,
      u"Menu_Download"_s,
      u"Menu_Hide"_s,
      u"Menu_HideOthers"_s,
      u"Menu_Show"_s,
      u"Menu_Quit"_s,
      u"Menu_Add"_s,
      u"Menu_Project"_s,
      u"Menu_Recent"_s,
      u"Menu_Save"_s,
      u"Menu_ShowFinder"_s,
      u"Menu_Undo"_s,
      u"Menu_Redo"_s,
      u"Menu_Cut"_s,
      u"Menu_Copy"_s,
      u"Menu_Paste"_s,
      u"Menu_Delete"_s,
      u"Menu_Guide"_s,
      u"Menu_Burn"_s,
      u"Menu_FAQ"_s,
      u"Menu_Feedback"_s,
      u"Menu_ShowLog"_s,
      u"Menu_Help"_s,
      u"Menu_Language"_s,
      u"Menu_Edit"_s,
      u"Menu_File"_s,
      u"Menu_All"_s,
      u"Menu_Classic"_s,
      u"Menu_Holiday"_s,
      u"Menu_Travel"_s,
      u"Menu_Occasion"_s,
      u"Menu_NoMenu"_s,
      u"Menu_UseColor"_s,
      u"Menu_TitleButton"_s,
      u"Menu_Frame"_s,
      u"Menu_Label"_s,
      u"Menu_FrameLabel"_s,
      u"Menu_Icon"_s,
      u"Menu_IconLabel"_s,
      u"Menu_MenuButton"_s,
      u"Menu_Font"_s,
      u"Menu_Size"_s,
      u"Menu_TextColor"_s,
      u"Menu_AddText"_s,
      u"Edit_Original"_s,
      u"Edit_Output"_s,
      u"Edit_Trim"_s,
      u"Edit_Crop"_s,
      u"Edit_Rotate"_s,
      u"Edit_Watermark"_s,
      u"Edit_Effects"_s,
      u"Edit_Subtitle"_s,
      u"Edit_Chapter"_s,
      u"Edit_Volume"_s,
      u"Edit_None"_s,
      u"Edit_Text"_s,
      u"Edit_Image"_s,
      u"Edit_Transparency"_s,
      u"Edit_Apply"_s,
      u"Edit_Rotate-L"_s,
      u"Edit_Rotate-R"_s,
      u"Edit_Flip-H"_s,
      u"Edit_Flip-V"_s,
      u"Edit_OriginalSize"_s,
      u"Edit_AspectRatio"_s,
      u"Edit_CropSize"_s,
      u"Edit_Top"_s,
      u"Edit_Left"_s,
      u"Edit_Width"_s,
      u"Edit_Height"_s,
      u"Edit_Reset"_s,
      u"Edit_Keep"_s,
      u"Edit_Any"_s,
      u"Edit_Brightness"_s,
      u"Edit_Contrast"_s,
      u"Edit_Saturation"_s,
      u"Edit_Tint"_s,
      u"Edit_Temperature"_s,
      u"Edit_More"_s,
      u"Edit_NoneEffects"_s,
      u"Edit_Enable"_s,
      u"Edit_Click"_s,
      u"Edit_Time"_s,
      u"Edit_Start"_s,
      u"Edit_End"_s,
      u"Edit_Trimmed"_s,
      u"Edit_Embedded"_s,
      u"Edit_External"_s,
      u"Edit_Other"_s,
      u"Pre_Previous"_s,
      u"Pre_Next"_s,
      u"Pre_PreviousPage"_s,
      u"Pre_NextPage"_s,
      u"Menu_Christmas"_s,
      u"Menu_Valentine"_s,
      u"Menu_Mother"_s,
      u"Menu_Father"_s,
      u"Menu_Thanksgiving"_s,
      u"Menu_Easter"_s,
      u"Menu_Halloween"_s,
      u"Menu_NewYear"_s,
      u"Menu_Birthday"_s,
      u"Menu_Wedding"_s,
      u"Menu_Graduation"_s,
      u"Menu_Sports"_s,
      u"Menu_Baby"_s,
      u"Menu_Celebration"_s,
      u"Menu_Spring"_s,
      u"Menu_Summer"_s,
      u"Menu_Autumn"_s,
      u"Menu_Winter"_s,
      u"Menu_Previous"_s,
      u"Menu_Next"_s,
      u"Menu_Move"_s,
      u"Menu_Import"_s,
      u"Menu_Background"_s,
      u"Menu_Button"_s,
      u"Menu_Text"_s,
      u"Menu_BackgroundMusic"_s,
      u"Edit_Capture"_s,
  };
  return keys;
}

// The result has 169 keys: the application's 194, less the 26 named here, plus one. Besides the
// page, preview and holiday keys, the removal also covers "Menu_AboutTitle" and "Menu_ShowLog".
const QStringList &ZTClipdeskLocalizationKeys() {
  // The lambda lets the list be built in two steps and still be constant from the moment it is
  // visible to callers.
  static const QStringList keys = [] {
    QStringList list =
        without(ZTApplicationLocalizationKeys(),
                {u"Menu_AboutTitle"_s,  u"Menu_ShowLog"_s, u"Pre_Previous"_s,      u"Pre_Next"_s,
                 u"Pre_PreviousPage"_s, u"Pre_NextPage"_s, u"Menu_Christmas"_s,    u"Menu_Valentine"_s,
                 u"Menu_Mother"_s,      u"Menu_Father"_s,  u"Menu_Thanksgiving"_s, u"Menu_Easter"_s,
                 u"Menu_Halloween"_s,   u"Menu_NewYear"_s, u"Menu_Birthday"_s,     u"Menu_Wedding"_s,
                 u"Menu_Graduation"_s,  u"Menu_Sports"_s,  u"Menu_Baby"_s,         u"Menu_Celebration"_s,
                 u"Menu_Spring"_s,      u"Menu_Summer"_s,  u"Menu_Autumn"_s,       u"Menu_Winter"_s,
                 u"Menu_Previous"_s,    u"Menu_Next"_s});
    // The application's list does not hold this key, so it has to be added by hand. At the end it
    // leaves the order of the inherited keys alone and is announced last.
    list.append(u"Edit_NoSub"_s);
    return list;
  }();
  return keys;
}

// The result has 191 keys, three fewer than the application's. The page, preview and holiday keys
// that the Clipdesk list drops stay in this one.
const QStringList &ZTScenedeskLocalizationKeys() {
  static const QStringList keys = without(ZTApplicationLocalizationKeys(),
                                          {u"Edit_NoneEffects"_s, u"Menu_AboutTitle"_s, u"Menu_ShowLog"_s});
  return keys;
}

// Kept by hand and not derived from the other lists. A control that shows one of these texts gets
// no signal for it from a manager that uses the application's list, so its text has to be
// refreshed in another way after a language change.
const QStringList &ZTUnlistedLocalizationKeys() {
  // "ZT_C_SysLanguage" is the key systemLanguageCode() reads to learn a table's own language.
  // "Edit_NoSub" is also in the Clipdesk list, so joining the two lists yields it twice.
  static const QStringList keys = {
      u"ZT_C_SysLanguage"_s, u"Edit_NoSub"_s, u"TitlePreviewCtrl_Pause"_s, u"MusicSelectView_None"_s,
      u"MusicSelectView_Other"_s, u"Edit_Position"_s, u"TemplateEditor_Canvas"_s, u"TemplateEditor_ClipArt"_s,
      u"TemplateEditor_Panel"_s,
      // The application window's own texts.
      u"AD_Save_Notice"_s, u"Menu_SaveTemplate"_s, u"Menu_SelectAll"_s, u"SaveWnd_Close"_s,
      // The menu step's controls and the Edit menu's alignment items.
      u"MenusView_AddTitle"_s, u"MenusView_AddBackground"_s, u"Menu_AlignLeft"_s, u"Menu_AlignRight"_s,
      u"Menu_AlignTop"_s, u"Menu_AlignBottom"_s,
      // The burn step's own texts.
      u"BurnViewCtrl_WorkSpace"_s, u"BurnViewCtrl_Refresh"_s,
      // The video editor's chapter and effect panels.
      u"Edit_Add"_s, u"Edit_Sharpen"_s, u"Edit_Vignette"_s, u"Edit_Vibrance"_s,
      // The names of the numbered picture effects: "Edit_Effect_" and the
      // media layer's English name without blanks.
      u"Edit_Effect_Greyscale"_s, u"Edit_Effect_Sepia"_s, u"Edit_Effect_Invert"_s, u"Edit_Effect_Vintage"_s,
      u"Edit_Effect_CrossProcess"_s, u"Edit_Effect_Edges"_s, u"Edit_Effect_Blur"_s,
      // The menu template editor's sheets, notices and template manager.
      u"Menu_OK"_s, u"Menu_Cancel"_s, u"Menu_Apply"_s, u"Menu_Stretch"_s, u"Menu_Fit"_s, u"Menu_Fill"_s,
      u"Menu_PadColor"_s, u"Menu_AddToMenu"_s, u"Menu_Warning"_s, u"Menu_ImageFiles"_s,
      u"Menu_UnreadablePicture"_s, u"Menu_ChooseFrame"_s, u"Menu_Mask"_s, u"Menu_ChooseMask"_s,
      u"Menu_Thumbnail"_s, u"Menu_ChooseThumbnail"_s, u"Menu_ThumbnailArea"_s, u"Menu_Width"_s,
      u"Menu_Height"_s, u"Menu_ChoosePrevious"_s, u"Menu_ChoosePlay"_s, u"Menu_ChooseNext"_s,
      u"TemplateMgr_CategoryName"_s, u"TemplateMgr_TemplateName"_s, u"TemplateMgr_AddCategory"_s,
      u"TemplateMgr_DeleteCategory"_s, u"TemplateMgr_Rename"_s, u"TemplateMgr_RenameCategory"_s,
      u"TemplateMgr_Add"_s, u"TemplateMgr_AddTemplate"_s, u"TemplateMgr_CopyTemplate"_s,
      u"TemplateMgr_Update"_s, u"TemplateMgr_UpdateThumbnail"_s};
  return keys;
}

// Holds display names, not codes; a chosen entry can go to setLanguage() as it is. A name added
// here also needs a row in the manager's language table, or choosing it would store "en".
const QStringList &ZTApplicationLanguageMenu() {
  static const QStringList names = {ZTLanguageGerman,  ZTLanguageEnglish, ZTLanguageSpanish,
                                    ZTLanguageFrench,  ZTLanguageItalian, ZTLanguagePortuguese,
                                    ZTLanguageJapanese};
  return names;
}

// Both names are in the application's menu too, but not the other way round. All copies share one
// stored language, so the current language can be one that this menu lacks, such as French chosen
// in the application; code that marks the current entry must allow for no match.
const QStringList &ZTEditorLanguageMenu() {
  static const QStringList names = {ZTLanguageEnglish, ZTLanguageJapanese};
  return names;
}

}  // namespace dwcommon
