// The room browser.
//   RoomBrowserPage: the page at "/chatrooms".
//   discovery: the interface's one discovery controller (press, discover, state);
//   useRoomDiscovery(): { discover, isRunning }.
//   Pure parts: remoteSeeds (room-list answer), seeds (seed list, server cache),
//   listing (order, search, badge), manualRoom (form checks), roomActions (join, delete).
export { RoomBrowserPage } from './RoomBrowserPage';
export { discovery, useRoomDiscovery, setRoomListUrlOverride } from './discovery';
