// The app's PacketBuilder: the protocol's builder bound to the live stores,
// so every packet reads the preferences and fingerprint of the moment.
import { createPacketBuilder, pageUserAgent, type PacketBuilderApi } from '../../protocol/packetBuilder';
import { FingerprintStore } from './fingerprint';
import { CLIENT_NAME } from './identity';
import { preferences } from './preferences';

export const PacketBuilder: PacketBuilderApi = createPacketBuilder({
  preferences: () => preferences.getState(),
  fingerprintHash: () => FingerprintStore.getState().fingerprint?.hash,
  clientName: () => CLIENT_NAME,
  userAgent: pageUserAgent,
});
