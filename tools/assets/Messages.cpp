// The texts of the string tables string_en.plist, string.plist and string_ja.plist.
#include "Words.h"

namespace assets {

// Builds the game's message table once and hands out a reference to it. Each row is a key followed
// by the English, Korean and Japanese text, in that order. The literal rows come first, then
// twelve opponent names whose texts are fetched through caption(). The string table writer walks
// the rows in this order, once per language, so a row added here reaches the three files together.
// The "/n" inside a text is two plain characters, a slash and an n, not a C++ newline escape.
const std::vector<Words>& messages() {
    // The lambda runs on the first call only, even if several threads arrive together. Later calls
    // get the same const vector, so a reference to a row stays valid until the program's static
    // objects are destroyed at exit.
    static const std::vector<Words> table = [] {
        // Some rows hold the tail of a sentence, such as " joined the room.", and the leading
        // blank is part of the text. The Korean and Japanese of that row have no blank, so spacing
        // is decided per language.
        std::vector<Words> t = {
            {"ALREADYNICK", "This nickname is already taken./nPlease choose another one.",
             "이미 사용 중인 닉네임입니다./n다른 닉네임을 입력해 주세요.",
             "このニックネームはすでに使われています。/n別のニックネームを入力してください。"},
            {"NOCHAR", "The nickname contains characters/nthat cannot be used.", "사용할 수 없는 문자가/n들어 있습니다.",
             "使えない文字が/n含まれています。"},
            {"NICKSUCCESS", "Nickname registered!", "닉네임이 등록되었습니다!", "ニックネームを登録しました！"},
            {"FAILAUTH", "Your account could not be confirmed./nPlease register a nickname again.",
             "계정을 확인할 수 없습니다./n닉네임을 다시 등록해 주세요.",
             "アカウントを確認できません。/nニックネームを登録し直してください。"},
            {"REGNICK", "Choose your nickname", "닉네임을 정해 주세요", "ニックネームを決めてください"},
            {"SERVERGETINFO", "Loading your profile...", "정보를 불러오는 중입니다...", "情報を読み込んでいます..."},
            {"APPEXIT", "Quit the game?", "게임을 종료할까요?", "ゲームを終了しますか？"},
            {"NICKSIZE", "2 to 8 characters, no spaces", "2~8자, 띄어쓰기 없이", "2〜8文字、スペースなし"},
            {"UPMSG", "Upgrade complete!", "강화 완료!", "強化しました！"},
            {"COINNOT", "Not enough coins.", "코인이 부족합니다.", "コインが足りません。"},
            {"UPCOMPLETE", "Highest level reached!", "최고 레벨입니다!", "最高レベルです！"},
            {"INC", "more", "증가", "アップ"},
            {"ITEMTIME", "Duration", "지속 시간", "効果時間"},
            {"CREATECLOUD", "Clouds", "구름 수", "雲の数"},
            {"CONNECT", "Connecting to the game server...", "게임 서버에 접속하는 중...", "ゲームサーバーに接続中..."},
            {"NOTAUTH", "The game server refused the login./nPlease start again from the title.",
             "게임 서버가 로그인을 거부했습니다./n타이틀에서 다시 시작해 주세요.",
             "ゲームサーバーにログインできませんでした。/nタイトルからやり直してください。"},
            {"NOTVERSION", "A new version is available./nUpdate now?", "새 버전이 나왔습니다./n지금 업데이트할까요?",
             "新しいバージョンがあります。/n今すぐアップデートしますか？"},
            {"SERVERBUSY", "The server is busy./nPlease try again later.", "서버가 혼잡합니다./n잠시 후 다시 시도해 주세요.",
             "サーバーが混み合っています。/nしばらくしてからお試しください。"},
            {"FULLROOM", "That room is full.", "방이 가득 찼습니다.", "その部屋は満員です。"},
            {"NOTFINDROOM", "No room was found/nfor that nickname.", "그 닉네임의 방을/n찾을 수 없습니다.",
             "そのニックネームの部屋が/n見つかりません。"},
            {"ROOMJOIN", " joined the room.", "님이 입장했습니다.", "さんが入室しました。"},
            {"ROOMNICK", "Enter your friend's nickname", "친구의 닉네임을 입력하세요", "友だちのニックネームを入力"},
            {"CREATESUCCESS", "Room ready! Waiting for your friend.", "방을 만들었습니다! 친구를 기다리는 중.",
             "部屋を作りました！友だちを待っています。"},
            {"CHANGEMAKER", "Your friend has left./nYou now own the room.", "친구가 나갔습니다./n이제 당신이 방장입니다.",
             "友だちが退室しました。/nあなたが部屋のオーナーです。"},
            {"ROOMEXIT", " left the room.", "님이 나갔습니다.", "さんが退室しました。"},
            {"SINGLEUNLOCK", " is open now!", " 스테이지가 열렸습니다!", " に挑戦できます！"},
            {"COINGET", "You received a coin gift!", "코인 선물을 받았습니다!", "コインのプレゼントを受け取りました！"},
            {"COINONCE", "The gift can be received only once.", "선물은 한 번만 받을 수 있습니다.",
             "プレゼントは一度だけ受け取れます。"},
            {"PLEASEWAIT", "Please wait...", "잠시만 기다려 주세요...", "しばらくお待ちください..."},
            {"DISCONNECT", "The connection was lost.", "연결이 끊어졌습니다.", "接続が切れました。"},
            {"SAVEFAIL", "Your settings cannot be saved./nThey are kept until you quit.",
             "설정을 저장할 수 없습니다./n게임을 끝낼 때까지만 유지됩니다.",
             "設定を保存できません。/nゲーム終了まで保持されます。"},
        };
        // The twelve computer opponents, one per stage; the stage cards carry the same names.
        for (int n = 1; n <= 12; ++n) {
            // The lookup key is lower case while the row's own key is upper case: for n = 3,
            // "classname3" is read and "CLASSNAME3" is stored. Taking the texts from caption()
            // keeps one source for the names.
            const Words& name = caption("classname" + std::to_string(n));
            t.push_back({"CLASSNAME" + std::to_string(n), name.en, name.ko, name.ja});
        }
        return t;
    }();
    return table;
}

}  // namespace assets
