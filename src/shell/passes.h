#pragma once
// Frame passes whose subsystems are still to come; each moves to its own folder when built.
void NetworkExchange();
void StartNetworkMatch();
void EndOfMatchButtons();
void UpdateScorePanel();
void ReplayNameFieldAndCursor();
void TextOverlay();
void RunMenu();
void ReadSettings();
