// The words drawn into the text images, in English, Korean and Japanese.
#include <stdexcept>

#include "Words.h"

namespace assets {

// Keeps the words for the text images in one table and finds a row by its key. captions hands out
// the whole table in the order written here, and caption scans that same table for a single key,
// so a row added to the list is at once visible through both. Rows are filled by position: the
// key, then the English, Korean and Japanese wording. A newline inside a text separates its lines,
// and in the lobby and item texts the first line is the heading.
const std::vector<Words>& captions() {
    // A function-local static is built on the first call and once only, even with several threads,
    // so the table is ready as soon as it is asked for, be it from the initialiser of a global in
    // another file. Position alone decides which language a text belongs to: two swapped columns
    // still compile and show up as the wrong language. Numbered keys differ in where they start:
    // classtext runs from 0 to 12, the range of the badges in writeImages, while classname runs
    // from 1 to 12.
    static const std::vector<Words> table = {
        // Button faces.
        {"btn_text_ready", "READY", "준비", "準備OK"},
        {"btn_text_unready", "NOT READY", "준비 취소", "準備やめる"},
        {"btn_text_exit", "EXIT", "나가기", "退出"},
        {"btn_text_make", "MAKE ROOM", "방 만들기", "部屋を作る"},
        {"btn_text_join", "JOIN ROOM", "방 참가", "部屋に入る"},
        {"btn_text_opexit", "EXIT", "나가기", "終了"},
        {"btn_text_resume", "RESUME", "계속하기", "再開"},
        {"btn_text_retry", "RETRY", "다시 하기", "リトライ"},
        {"btn_text_upgrade", "UPGRADE", "강화", "強化"},
        {"btn_text_custom", "ARRANGE", "배치 설정", "配置設定"},
        {"btn_text_getcoin", "GET COINS", "코인 받기", "コインを受け取る"},
        {"btn_text_opreset", "RESET", "초기화", "リセット"},
        {"btn_text_opsize", "SIZE", "크기", "サイズ"},
        {"btn_text_opalpha", "OPACITY", "투명도", "透明度"},
        {"btn_text_touch1", "TOUCH A", "터치 A", "タッチ A"},
        {"btn_text_touch2", "TOUCH B", "터치 B", "タッチ B"},
        {"btn_text_joypad1", "D-PAD", "방향 패드", "十字パッド"},
        {"btn_text_joypad2", "STICK", "스틱", "スティック"},

        // Titles and captions.
        {"title_text", "Kelo Kelo", "켈로켈로", "ケロケロ"},
        {"title_touch", "Touch to start", "화면을 터치하세요", "タッチしてスタート"},
        {"upgrade_title", "Item Upgrade", "아이템 강화", "アイテム強化"},
        {"joy_title", "Controls", "조작 설정", "操作設定"},
        {"title_result", "RESULT", "결과", "リザルト"},
        {"text_winstreak", "WINS", "연승", "連勝"},
        {"lobby_text_0", "VS COMPUTER\nBeat twelve rivals, one stage at a time", "컴퓨터 대전\n열두 명의 라이벌을 차례로 이겨 보세요",
         "CPU対戦\n12人のライバルに順番に挑もう"},
        {"lobby_text_1", "QUICK MATCH\nPlay someone online right now", "빠른 대전\n지금 바로 온라인 상대와 대결",
         "クイック対戦\n今すぐオンラインで対戦"},
        {"lobby_text_2", "FRIEND MATCH\nMake a room or join a friend's", "친구 대전\n방을 만들거나 친구의 방에 참가",
         "フレンド対戦\n部屋を作るか友だちの部屋へ"},
        {"lobby_text_3", "SINGLE PLAY\nHow long can you keep going?", "혼자 하기\n얼마나 오래 버틸 수 있을까요?",
         "ひとりでプレイ\nどこまで続けられるかな？"},

        // Classes by rating, and the twelve computer opponents.
        {"classtext0", "Rookie", "루키", "ルーキー"},
        {"classtext1", "Bronze I", "브론즈 I", "ブロンズ I"},
        {"classtext2", "Bronze II", "브론즈 II", "ブロンズ II"},
        {"classtext3", "Bronze III", "브론즈 III", "ブロンズ III"},
        {"classtext4", "Silver I", "실버 I", "シルバー I"},
        {"classtext5", "Silver II", "실버 II", "シルバー II"},
        {"classtext6", "Silver III", "실버 III", "シルバー III"},
        {"classtext7", "Gold I", "골드 I", "ゴールド I"},
        {"classtext8", "Gold II", "골드 II", "ゴールド II"},
        {"classtext9", "Gold III", "골드 III", "ゴールド III"},
        {"classtext10", "Crystal I", "크리스탈 I", "クリスタル I"},
        {"classtext11", "Crystal II", "크리스탈 II", "クリスタル II"},
        {"classtext12", "Champion", "챔피언", "チャンピオン"},
        {"classname1", "Pebble", "조약돌", "小石"},
        {"classname2", "Sprout", "새싹", "若葉"},
        {"classname3", "Puddle", "웅덩이", "水たまり"},
        {"classname4", "Breeze", "산들바람", "そよ風"},
        {"classname5", "Ember", "불씨", "火の粉"},
        {"classname6", "Frost", "서리", "霜"},
        {"classname7", "Thunder", "천둥", "雷"},
        {"classname8", "Comet", "혜성", "彗星"},
        {"classname9", "Tide", "파도", "大波"},
        {"classname10", "Eclipse", "일식", "日食"},
        {"classname11", "Nova", "노바", "新星"},
        {"classname12", "Kelo King", "켈로 킹", "ケロキング"},

        // Panel captions.
        {"cap_time", "TIME", "시간", "タイム"},
        {"cap_maxchain", "MAX CHAIN", "최대 연쇄", "最大連鎖"},
        {"cap_clears", "CLEARS", "클리어 횟수", "消した回数"},
        {"cap_garbage", "GARBAGE SENT", "보낸 방해 블록", "送ったおじゃま"},
        {"cap_lastchain", "LAST CHAIN", "마지막 연쇄", "最後の連鎖"},
        {"cap_chain", "CHAIN", "연쇄", "連鎖"},
        {"cap_attack", "GARBAGE", "방해 블록", "おじゃま"},
        {"unit_chain", "", "연쇄", "連鎖"},
        {"unit_times", "", "회", "回"},
        {"unit_blocks", "", "개", "個"},
        {"cap_win", "WINS", "승리", "勝ち"},
        {"cap_lose", "LOSSES", "패배", "負け"},
        {"cap_draw", "DRAWS", "무승부", "引き分け"},
        {"cap_cut", "DISCONNECTS", "연결 끊김", "切断"},
        {"cap_total", "TOTAL GAMES", "전체 게임", "総試合数"},
        {"cap_rating", "RATING", "레이팅", "レート"},
        {"cap_items", "ITEMS FOR THE NEXT MATCH", "다음 대전에 가져갈 아이템", "次の試合のアイテム"},
        {"cap_streak", "WIN STREAK", "연승", "連勝"},
        {"cap_beststreak", "BEST STREAK", "최고 연승", "最高連勝"},
        {"cap_coinbonus", "COIN BONUS", "코인 보너스", "コインボーナス"},
        {"cap_expbonus", "EXP BONUS", "경험치 보너스", "経験値ボーナス"},
        {"cap_ratechange", "RATING CHANGE", "레이팅 변동", "レート変動"},
        {"cap_coins", "COINS", "코인", "コイン"},
        {"cap_exp", "EXP", "경험치", "経験値"},
        {"cap_reward", "REWARD COINS", "보상 코인", "報酬コイン"},
        {"cap_profile", "PROFILE", "프로필", "プロフィール"},

        // Item descriptions on the upgrade panel.
        {"item_text_0", "CLOUD\nClouds drift over your rival's well\nand hide it from view.",
         "구름\n상대의 화면 위로 구름이 흘러가\n블록을 가립니다.", "クモ\n相手の画面に雲が流れて\nブロックをかくします。"},
        {"item_text_1", "BUBBLE\nA bubble holds back all garbage\nfor a while.",
         "버블\n잠시 동안 모든 방해 블록을\n막아 줍니다.", "バブル\nしばらくの間、おじゃまブロックを\nすべて防ぎます。"},
        {"item_text_2", "MAGNET\nYour pairs sink slowly near the top\nof your well.",
         "자석\n내 화면 위쪽에서 블록이\n천천히 내려옵니다.", "マグネット\n自分の画面の上のほうで\nブロックがゆっくり落ちます。"},

        // Tutorial texts, in the order of their numbers.
        {"help_text_0", "Welcome to Kelo Kelo!\nJoin four pieces of one colour and they pop.\nTap the lower part of the screen to go on.",
         "켈로켈로에 오신 것을 환영합니다!\n같은 색 블록 네 개를 이으면 터집니다.\n화면 아래쪽을 터치하면 다음으로 넘어갑니다.",
         "ケロケロへようこそ！\n同じ色のブロックを4つつなげると消えます。\n画面の下のほうをタッチすると次へ進みます。"},
        {"help_text_1", "Slide your finger left or right\nto move the falling pair.", "손가락을 왼쪽이나 오른쪽으로 밀어\n떨어지는 블록을 움직이세요.",
         "指を左右にスライドして\n落ちてくるブロックを動かそう。"},
        {"help_text_2", "Slide down to make the pair\nfall faster.", "아래로 밀면 블록이\n더 빨리 떨어집니다.", "下にスライドすると\nブロックが速く落ちます。"},
        {"help_text_3", "Swipe up quickly to drop\nthe pair at once.", "위로 빠르게 밀어 올리면\n블록이 한 번에 떨어집니다.",
         "上にすばやくはらうと\nブロックが一気に落ちます。"},
        {"help_text_4", "Tap to turn the pair. The outer left and inner right\nquarters turn it one way, the other two the other way.",
         "화면을 터치하면 블록이 돌아갑니다.\n바깥 왼쪽과 안쪽 오른쪽, 안쪽 왼쪽과 바깥 오른쪽이 서로 반대로 돌립니다.",
         "タッチするとブロックが回ります。\n外側の左と内側の右、内側の左と外側の右で向きが逆になります。"},
        {"help_text_5", "Four or more touching pieces\nof one colour vanish!", "같은 색 블록이 네 개 이상\n붙으면 사라집니다!",
         "同じ色のブロックが4つ以上\nつながると消えます！"},
        {"help_text_6", "Pieces falling into the gaps can vanish again:\nthat is a chain. Longer chains send more garbage!",
         "빈자리로 떨어진 블록이 다시 터지면 연쇄!\n연쇄가 길수록 상대에게 방해 블록을 많이 보냅니다.",
         "すき間に落ちたブロックがまた消えると連鎖！\n連鎖が長いほどおじゃまをたくさん送れます。"},
        {"help_text_7", "Garbage blocks only vanish when a group\nclears right next to them.", "방해 블록은 옆에서 블록이 터질 때만\n함께 사라집니다.",
         "おじゃまブロックは、となりでブロックが\n消えたときだけ一緒に消えます。"},
        {"help_text_8", "If the third column fills up to the top,\nthe game is over.", "세 번째 줄이 꼭대기까지 차면\n게임 오버입니다.",
         "左から3列目がいちばん上までうまると\nゲームオーバーです。"},
        {"help_text_9", "That's all! Thank you for playing.\nA gift is waiting at the end of the credits.",
         "이제 준비 끝! 플레이해 주셔서 감사합니다.\n크레딧 마지막에 선물이 기다리고 있어요.",
         "これで準備OK！遊んでくれてありがとう。\nクレジットの最後にプレゼントがあります。"},
        {"help_text_10", "Items: Cloud hides your rival's well, Bubble holds back garbage,\nMagnet slows your pairs near the top. Each works once a match.",
         "아이템: 구름은 상대 화면을 가리고, 버블은 방해 블록을 막고,\n자석은 위쪽에서 블록을 느리게 합니다. 대전마다 한 번씩 쓸 수 있어요.",
         "アイテム：クモは相手の画面をかくし、バブルはおじゃまを防ぎ、\nマグネットは上のほうでブロックを遅くします。1試合に1回ずつ使えます。"},

        // Words on the localized phone screens and the chain counter.
        {"phone_hello", "Let's play!", "함께 해요!", "あそぼう！"},
        {"phone_thanks", "THANK YOU!", "감사합니다!", "ありがとう！"},
        {"combo_word", "CHAIN", "연쇄!", "れんさ"},
    };
    // Returning a reference lets callers share one table instead of copying the whole list of
    // strings. The vector is const, so its elements are neither changed nor moved, and references
    // to single rows, such as those caption returns, stay valid until the static is destroyed at
    // program exit.
    return table;
}

// Lookup for code that needs one known text. The key has to match in full, including case, and the
// result refers to a row inside the shared table rather than to a copy. For instance,
// caption("cap_time") passes over the button, title and class rows and returns the row whose
// English text is TIME.
const Words& caption(const std::string& key) {
    // Plain scan from the top that stops at the first hit, so a repeated key would hide its later
    // row and keys have to stay unique. Whole strings are compared, hence classtext1 does not
    // catch classtext10. The cost grows with the position of the row: help_text_10 is found after
    // nearly all the others have been compared.
    for (const Words& w : captions())
        if (w.key == key) return w;
    // Reached when no row matches. A reference cannot stand for nothing, so a missing key ends in
    // an exception that names it: caption("btn_text_foo") throws "no caption btn_text_foo". A
    // mistyped key thus stops the caller, unless it catches the error, instead of yielding an
    // image without words.
    throw std::runtime_error("no caption " + key);
}

}  // namespace assets
