#pragma once

namespace tickvane::command {

// Menu items, keyboard shortcuts and notifications from workers and child windows all arrive at
// the main window's dispatcher as one of these numbers.
inline constexpr int Next = 40001;
inline constexpr int BuyKey = 40003;
inline constexpr int SellKey = 40004;
inline constexpr int DeleteLine = 40005;
inline constexpr int TradeAction = 40006;
inline constexpr int WebLog = 40007;
inline constexpr int ViewTips = 40008;
inline constexpr int UserManual = 40010;
inline constexpr int About = 40011;
inline constexpr int Exit = 40012;
inline constexpr int StartOver = 40013;
inline constexpr int AbortSession = 40014;
inline constexpr int VideoDemo = 40015;
inline constexpr int MovingAverages = 40016;
inline constexpr int Macd = 40017;
inline constexpr int Stochastics = 40018;
inline constexpr int Bollinger = 40019;
inline constexpr int Rsi = 40020;
inline constexpr int Candlesticks = 40021;
inline constexpr int Dmi = 40022;
inline constexpr int TradeSettings = 40023;
inline constexpr int CopyChart = 40024;
inline constexpr int LinesAnyAngle = 40025;
inline constexpr int LinesHorizontal = 40026;
inline constexpr int LinesVertical = 40027;
inline constexpr int ShowVolume = 40030;
inline constexpr int MethodSettings = 40031;
inline constexpr int ExportData = 40048;
inline constexpr int ChangeTickValues = 40052;
inline constexpr int SetOpenPoint = 40054;
inline constexpr int SetClosePoints = 40057;
inline constexpr int Refresh = 40058;
inline constexpr int Alerts = 40059;
inline constexpr int SetAlarms = 40063;
inline constexpr int BackOneBar = 40069;
inline constexpr int SkipToNextDay = 40070;
inline constexpr int SkipToEndOfDay = 40071;
inline constexpr int Keltner = 40085;
inline constexpr int SwingHighLow = 40086;
inline constexpr int LinesFibonacci = 40087;
// Our own: "File → Import Price File...".
inline constexpr int ImportPriceFile = 40100;

// From the price download's worker: the history could not be loaded.
inline constexpr int LoadFailed = 101;
// From the method overlay's trade bubble.
inline constexpr int MethodTrade = 107;

} // namespace tickvane::command
